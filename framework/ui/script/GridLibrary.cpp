/*
 * Publishes the TQEPcxGrid grid to the script engine: its settings as properties, its events, some
 * of its methods and the constants that go with them. Init registers the properties, then the
 * events, then the methods and constants, keyed to the grid's class. No grid is touched at that
 * point; the registered lambdas run later, when a script uses a grid. A method call arrives as a
 * plain QObject with a positional argument list, and grade turns the object back into a grid.
 * Events travel the other way, from the grid's handler members into script code.
 */
#include "framework/ui/script/GridLibrary.h"

#include "framework/library/Exception.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTypes.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/script/ScriptEvents.h"
#include "framework/ui/script/ScriptProperties.h"
#include "framework/ui/script/TableComponents.h"

namespace zol {
namespace {

// Turns the object a script call was made on into the grid. qobject_cast gives null for a null
// pointer as well as for an object of another class, so both cases end in the exception and
// callers can use the reference without testing it.
TQEPcxGrid& grade(QObject* objeto)
{
    // The cast is checked at run time because the engine hands methods over with a plain QObject
    // pointer.
    auto* grid = qobject_cast<TQEPcxGrid*>(objeto);
    if (!grid)
        throw Exception(QStringLiteral("O objeto não é uma grade"));
    return *grid;
}

// The parameter type fixes what the variant stores: a GridTableView* or a QWidget* goes in as a
// QObject*, not under its own pointer type. The variant holds the bare pointer and does not own
// the object.
QVariant objeto(QObject* o)
{
    return QVariant::fromValue(o);
}

// The grid's settings, as the screens set them.
void definePropriedades(ScriptEngine& e)
{
    using G = TQEPcxGrid;
    // The first entry spells out std::pair so that the list's type is deduced from it, and the
    // braced entries after it convert to that type. This works while the members share one type,
    // so a setting of another type needs a list or a call of its own, as below.
    for (auto [nome, membro] :
         {std::pair{"_FuncaoDuplicarRegistro", &G::_FuncaoDuplicarRegistro},
          {"_PermitirExclusaoMultiplasLinhas", &G::_PermitirExclusaoMultiplasLinhas},
          {"_NaoAbreSaveDialog", &G::_NaoAbreSaveDialog},
          {"_CarregarMenuVisoesLayout", &G::_CarregarMenuVisoesLayout},
          {"_SalvarAutomaticamenteUltimoLayout", &G::_SalvarAutomaticamenteUltimoLayout},
          {"_CarregarPropriedadeCamposCases", &G::_CarregarPropriedadeCamposCases},
          {"_BotaoRecursosUteis", &G::_BotaoRecursosUteis},
          {"_BotaoExpandirTelaCheia", &G::_BotaoExpandirTelaCheia},
          {"_BotaoSelecionarTodos", &G::_BotaoSelecionarTodos},
          {"_BotaoVisualizarGrupo", &G::_BotaoVisualizarGrupo},
          {"_BotaoVisualizarPainelPesquisa", &G::_BotaoVisualizarPainelPesquisa},
          {"_BotaoExportar", &G::_BotaoExportar},
          {"_BotaoImprimir", &G::_BotaoImprimir}})
        DefinePropriedadeMembro<G>(e, QString::fromLatin1(nome), membro);
    for (auto [nome, membro] : {std::pair{"_NomeFormINI", &G::_NomeFormINI},
                                {"_NomeArquivoExportacao", &G::_NomeArquivoExportacao},
                                {"_TituloImpressao", &G::_TituloImpressao}})
        DefinePropriedadeMembro<G>(e, QString::fromLatin1(nome), membro);
    DefinePropriedadeMembro<G>(e, QStringLiteral("_CellTextMaxLineCount"),
                               &G::_CellTextMaxLineCount);
    // These settings go through a getter and a set_ method instead of a member pointer, so a
    // script's assignment runs the grid's own setter code.
    DefinePropriedadeAcessores<G, QString>(
        e, QStringLiteral("_CamposIgnoradosAoDuplicar"),
        [](G& g) { return g._CamposIgnoradosAoDuplicar(); },
        [](G& g, const QString& v) { g.set_CamposIgnoradosAoDuplicar(v); });
    DefinePropriedadeAcessores<G, QString>(
        e, QStringLiteral("_CamposDisplayAbreviado"),
        [](G& g) { return g._CamposDisplayAbreviado(); },
        [](G& g, const QString& v) { g.set_CamposDisplayAbreviado(v); });
    DefinePropriedadeAcessores<G, QString>(
        e, QStringLiteral("_TabelasControleCases"), [](G& g) { return g._TabelasControleCases(); },
        [](G& g, const QString& v) { g.set_TabelasControleCases(v); });
    DefinePropriedadeAcessores<G, int>(
        e, QStringLiteral("_NavegadorBotoes"), [](G& g) { return int(g._NavegadorBotoes()); },
        [](G& g, int v) {
            // A script passes a plain integer, and the cast below would accept any number. The
            // test relies on nbNavegacao being the lowest mode and nbSomenteEdicao the highest, so
            // a mode added outside that range would be refused until the bounds here change.
            if (v < nbNavegacao || v > nbSomenteEdicao)
                throw Exception(QStringLiteral("Modo de navegador inválido: %1").arg(v));
            g.set_NavegadorBotoes(TNavegadorBotoes(v));
        });
    DefinePropriedadeTabela<G>(
        e, QStringLiteral("TabelaPrincipal"), [](G& g) { return g.TabelaPrincipal(); },
        [](G& g, TTB* tabela) { g.SetTabelaPrincipal(tabela); });
}

// The grid's events a script handles, the screen's own handler running after it.
void defineEventos(ScriptEngine& e)
{
    using G = TQEPcxGrid;
    using Chamada = ScriptEngine::EventCall;
    const QMetaObject& tipo = G::staticMetaObject;
    // The last parameter is a var one, so this event needs an adapter that carries the value back
    // from the script. The adapter receives the script call and the handler set before it, and
    // returns the handler that replaces both.
    e.DefineObjectEvent(
        tipo, QStringLiteral("OnColEnter"),
        QStringLiteral("Band: TObject; AItem: TObject; AEdit: TObject; ColumnName: string; "
                       "var ReadOnly: boolean"),
        EventoDeMembro<G, TOnConEnter>(&G::OnColEnter, [](Chamada chamada, TOnConEnter anterior) {
            // Both callables are captured by value because the handler outlives this function.
            return [chamada, anterior](GridTableView& band, GridColumn& item, QWidget* edit,
                                       const QString& coluna, bool& somenteLeitura) {
                // The order must match the declared parameters, as ReadOnly is read back from
                // position 4 afterwards.
                QVariantList a{objeto(&band), objeto(&item), objeto(edit), coluna, somenteLeitura};
                chamada(a);
                // Take the script's answer before the earlier handler runs. If somenteLeitura came
                // in false and the script set ReadOnly to true, anterior receives true and,
                // holding the same reference, may still change it.
                somenteLeitura = a[4].toBool();
                if (anterior)
                    anterior(band, item, edit, coluna, somenteLeitura);
            };
        }));
    DefineEventosDePesquisa<G>(e);
    // None of these declares a var parameter, so the member pointer alone is enough and no adapter
    // is passed.
    for (auto [nome, membro] : {std::pair{"OnAntesImprimir", &G::OnAntesImprimir},
                                {"OnDepoisImprimir", &G::OnDepoisImprimir},
                                {"OnAntesDuplicacao", &G::OnAntesDuplicacao},
                                {"OnDepoisDuplicacao", &G::OnDepoisDuplicacao}})
        e.DefineObjectEvent(tipo, QString::fromLatin1(nome), QStringLiteral("Sender: TObject"),
                            EventoDeMembro<G>(membro));
    for (auto [nome, membro] : {std::pair{"OnAntesCarregarVisao", &G::OnAntesCarregarVisao},
                                {"OnDepoisCarregarVisao", &G::OnDepoisCarregarVisao}})
        e.DefineObjectEvent(tipo, QString::fromLatin1(nome),
                            QStringLiteral("Sender: TObject; pNomeVisao: string"),
                            EventoDeMembro<G>(membro));
    e.DefineObjectEvent(tipo, QStringLiteral("OnAntesExportar"),
                        QStringLiteral("Sender: TObject; pNomeArquivo: string"),
                        EventoDeMembro<G>(&G::OnAntesExportar));
    e.DefineObjectEvent(
        tipo, QStringLiteral("OnDepoisExportar"),
        QStringLiteral("Sender: TObject; pNomeArquivo: string; PExportadoComSucesso: boolean"),
        EventoDeMembro<G>(&G::OnDepoisExportar));
}

}  // namespace

// Registers the whole library on one engine. In the method definitions below, the flag after the
// parameter text is true where the lambda yields a value and false where it returns an empty
// QVariant.
void TatQEPcxGridLibrary::Init(ScriptEngine& engine)
{
    definePropriedades(engine);
    defineEventos(engine);
    const QMetaObject& tipo = TQEPcxGrid::staticMetaObject;
    engine.DefineObjectMethod(tipo, QStringLiteral("ExportGridData"), QString(), false,
                              [](QObject* self, const QVariantList&) {
                                  grade(self).ExportGridData();
                                  return QVariant();
                              });
    // Scripts add a column always within a view update.
    engine.DefineObjectMethod(
        tipo, QStringLiteral("CriaCampo"),
        QStringLiteral(
            "pNomeCampo: string; pCarregarPropriedades: boolean = true; pView: integer = 0"),
        false, [](QObject* self, const QVariantList& a) {
            // The lambda indexes three arguments without checking the count, so it depends on the
            // declared defaults being filled in: CriaCampo('X') has to arrive as 'X', true, 0. The
            // final true is fixed here and scripts cannot change it.
            grade(self).CriaCampo(a[0].toString(), a[1].toBool(), a[2].toInt(), true);
            return QVariant();
        });
    engine.DefineObjectMethod(tipo, QStringLiteral("RemoverCampo"),
                              QStringLiteral("pNomeCampo: string; pView: integer = 0"), false,
                              [](QObject* self, const QVariantList& a) {
                                  // The view index defaults to 0, as in CriaCampo, so a column
                                  // added without naming a view is removed the same way.
                                  grade(self).RemoverCampo(a[0].toString(), a[1].toInt());
                                  return QVariant();
                              });
    engine.DefineObjectMethod(tipo, QStringLiteral("SelectedRecordCount"), QString(), true,
                              [](QObject* self, const QVariantList&) {
                                  return QVariant(grade(self).SelectedRecordCount());
                              });
    engine.DefineObjectMethod(tipo, QStringLiteral("GetValueField"),
                              QStringLiteral("pPosicaoRegistro: Integer; pNomeColuna:String"), true,
                              [](QObject* self, const QVariantList& a) {
                                  // The field's value is already a QVariant and goes to the script
                                  // unconverted.
                                  return grade(self).GetValueField(a[0].toInt(), a[1].toString());
                              });
    // The modes are published as integers, the type the _NavegadorBotoes property reads and
    // writes.
    engine.DefineConstant(QStringLiteral("nbNavegacao"), int(nbNavegacao));
    engine.DefineConstant(QStringLiteral("nbCRUD"), int(nbCRUD));
    engine.DefineConstant(QStringLiteral("nbDefinidoView"), int(nbDefinidoView));
    engine.DefineConstant(QStringLiteral("nbNenhum"), int(nbNenhum));
    engine.DefineConstant(QStringLiteral("nbSomenteEdicao"), int(nbSomenteEdicao));
    engine.DefineConstant(QStringLiteral("cstUltimaVisao"), TQEPcxGrid::cstUltimaVisao);
    engine.DefineConstant(QStringLiteral("WM_RESTOREFINDPANEL"), 0x401);
}

}  // namespace zol
