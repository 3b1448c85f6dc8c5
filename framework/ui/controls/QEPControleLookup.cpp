// The editors of a field-bound control that look data up elsewhere: the lookup list, whose
// chosen row fills fields of the bound record, and the search, which copies the chosen
// record's fields into it.

#include <QMetaObject>
#include <QToolButton>
#include <utility>

#include "framework/data/Connection.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/data/table/TTB.h"
#include "framework/library/AnsiText.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/TEnum.h"
#include "framework/ui/controls/QEPControle.h"
#include "framework/ui/controls/QEPcxDBEditors.h"
#include "framework/ui/fields/DictionarySearch.h"
#include "framework/ui/fields/LookupSupport.h"
#include "framework/ui/fields/TTTelaPesquisa.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// Both places that read XLookupCamposRetorno split it with this expression, so the pairs may be
// separated by commas or semicolons.
const QRegularExpression kVirgulaOuPontoEVirgula(QStringLiteral("[,;]"));

// SetKey counts as well: the fields can be written in that state, so the callers must not start an
// edit over it.
bool editando(const platform::DataSet& ds)
{
    const platform::DataSetState estado = ds.state();
    return estado == platform::DataSetState::Edit || estado == platform::DataSetState::Insert ||
           estado == platform::DataSetState::SetKey;
}

// A table of the library's connection to search in, on its primary index, empty until the
// search has chosen a record.
std::unique_ptr<TTB> tabelaDePesquisa(const QString& tabela)
{
    auto tb = std::make_unique<TTB>();
    tb->setConnection(XConexao);
    tb->setTableName(tabela);
    return tb;
}

void preparaTabelaDePesquisa(TTB& tb)
{
    tb.setFiltered(true);
    tb.setIndexFieldNames(tb.IndicePrimario());
    tb._TabelaVaziaPrimeiraExecucao = true;
}

}  // namespace

// ---------------------------------------------------------------- lookup list

void TQEPControle::configuraLookup(QWidget* editor)
{
    auto* combo = static_cast<TQEPcxDBComboBox*>(editor);
    combo->setImmediatePost(true);
    if (!FLookupQuery)
        FLookupQuery = std::make_unique<TZOLQuery>(XConexao);
    else
        FLookupQuery->setConnection(XConexao);
    // Parts by position: 0 search field, 1 query, 2 return pairs, 3 table, 4 search name, 5
    // condition, 6 search type, 7 "Sim" for a second button, 8 its picture, 9 its hint. "A|B|C"
    // gives a plain list; "A|B|C|||||Sim|5|Dica" leaves 3 to 6 empty, so it adds only the second
    // button, with picture 5.
    const QStringList partes = atributo()->PropriedadeControle.split(QLatin1Char('|'));
    if (partes.size() < 3 || partes.at(1).isEmpty() || partes.at(2).isEmpty())
        throw Exception(QStringLiteral("Erro definindo lookup"));
    xLookupCampoPesquisa = partes.at(0);
    XLookupQuery = partes.at(1);
    XLookupCamposRetorno = partes.at(2);
    combo->OnInitPopup = [this] {
        rodaComMensagem(QStringLiteral("LookupPropertiesInitPopup"),
                        [this] { LookupPropertiesInitPopup(); });
    };
    combo->OnValidate = [this](QString& valor) { LookupPropertiesValidate(valor); };
    if (partes.size() >= 5 && !partes.at(3).isEmpty() && !partes.at(4).isEmpty()) {
        xLookupTabelaPesquisa = partes.at(3);
        xLookupNomePesquisa = partes.at(4);
        if (partes.size() > 5)
            xLookupCondicaoPesquisa = partes.at(5);
        if (partes.size() > 6)
            xLookupTipoPesquisa = partes.at(6);
        TcxEditButton& botao = combo->AddButton(bkGlyph);
        botao.Tag = 1;
        botao.Botao->setToolTip(QStringLiteral("Pesquisa adicional"));
        combo->setButtonImage(combo->ButtonCount() - 1, XImagensGrid.IndicePesquisa);
    }
    if (partes.size() > 7 && partes.at(7) == QLatin1String("Sim")) {
        TcxEditButton& botao = combo->AddButton(bkGlyph);
        botao.Tag = 2;
        if (partes.size() > 9)
            botao.Botao->setToolTip(partes.at(9));
        if (partes.size() > 8) {
            bool numero = false;
            const int indice = partes.at(8).trimmed().toInt(&numero);
            combo->setButtonImage(combo->ButtonCount() - 1, numero ? indice : 0);
        }
    }
    combo->OnButtonClick = [this, combo](int indice) {
        const TcxEditButton& botao = combo->Button(indice);
        if (botao.Kind != bkGlyph)
            return;
        rodaComMensagem(QStringLiteral("LookupPropertiesButtonClick"),
                        [this, &botao] { LookupPropertiesButtonClick(botao.Botao, botao.Tag); });
    };
}

// Runs each time the list is about to open, so the items come from the query as opened for the
// bound record of that moment. The query has to stay active afterwards, because
// LookupPropertiesValidate locates the chosen row in it.
void TQEPControle::LookupPropertiesInitPopup()
{
    Log log(*this, "LookupPropertiesInitPopup");
    auto* combo = dynamic_cast<TQEPcxDBComboBox*>(FControle.data());
    platform::DataSet* ds = FDataLink.dataSet();
    if (!combo || !FLookupQuery || !ds)
        return;
    combo->setItems(AbreListaLookup(*FLookupQuery, XLookupQuery, *ds, xLookupCampoPesquisa));
}

// Turns the editor's text into field values: a text found both in the list and in the query copies
// that row through the return pairs, and anything else clears the paired fields. On return
// DisplayValue holds the bound field's text, not what was typed.
void TQEPControle::LookupPropertiesValidate(QString& DisplayValue)
{
    Log log(*this, "LookupPropertiesValidate");
    xLookupDisplayValue = DisplayValue;
    auto* combo = dynamic_cast<TQEPcxDBComboBox*>(FControle.data());
    platform::DataSet* ds = FDataLink.dataSet();
    if (!combo || !ds)
        return;
    TZOLQuery* consulta = FLookupQuery.get();
    // The comparison is case-sensitive: with "Ana" in the list, "ana" is not found and is treated
    // as empty.
    const bool naLista = combo->Items().contains(DisplayValue);
    // The order matters: locate runs last, on an active query, and leaves it on the row whose
    // values are read below.
    if (!naLista || !consulta || !consulta->active() ||
        !consulta->locate(xLookupCampoPesquisa, DisplayValue))
        DisplayValue.clear();
    const QList<std::pair<QString, QString>> mapa =
        ParesDeCampos(XLookupCamposRetorno, kVirgulaOuPontoEVirgula);
    if (!editando(*ds))
        FDataLink.edit();
    for (const auto& [proprio, outro] : mapa) {
        platform::Field& destino = ds->fieldByName(proprio);
        // An empty text takes this branch, which also keeps consulta from being used when it is
        // null or closed.
        if (DisplayValue.isEmpty()) {
            destino.clear();
            continue;
        }
        const QVariant valor = consulta->fieldByName(outro).value();
        if (destino.value() != valor)
            destino.setValue(valor);
    }
    DisplayValue = ds->fieldByName(DataField()).asString();
}

void TQEPControle::LookupPropertiesButtonClick(QObject* Sender, int tag)
{
    // Unlike ExecutaPesquisa, this does not start an edit: the buttons do nothing until the record
    // is being edited.
    platform::DataSet* ds = FDataLink.dataSet();
    if (!ds || !editando(*ds))
        return;
    if (tag == 1) {
        std::unique_ptr<TTB> tb = tabelaDePesquisa(xLookupTabelaPesquisa);
        tb->setFilter(xLookupCondicaoPesquisa);
        preparaTabelaDePesquisa(*tb);
        std::unique_ptr<QObject> pesquisa;
        if (!xLookupTipoPesquisa.isEmpty()) {
            pesquisa = PesquisaDaTela(xLookupTipoPesquisa);
            tb->set_Pesquisa(pesquisa.get());
        }
        // True means a record was chosen and tb stands on it; otherwise the bound record keeps its
        // values.
        if (tb->Pesquisa(xLookupNomePesquisa, XCodEmpresa)) {
            for (const auto& [proprio, outro] :
                 ParesDeCampos(XLookupCamposRetorno, kVirgulaOuPontoEVirgula)) {
                platform::Field& destino = ds->fieldByName(proprio);
                const QVariant valor = tb->fieldByName(outro).value();
                if (destino.value() != valor)
                    destino.setValue(valor);
            }
        }
        // pesquisa was declared after tb and so is destroyed before it; tb has to let go of the
        // pointer first.
        tb->set_Pesquisa(nullptr);
    } else if (tag == 2) {
        if (OnBotoesAdicionaisClick)
            OnBotoesAdicionaisClick(Sender, 2);
    }
}

// ---------------------------------------------------------------- search

void TQEPControle::ExecutaPesquisa(QObject* Sender, const QString& pNomeCampo)
{
    // Goes into edit state, runs OnAntesInicarPesquisa, then searches; filtroAdicional starts
    // empty and is handed first to that handler and then to the search.
    QString filtroAdicional;
    platform::DataSource* source = FDataLink.dataSource();
    platform::DataSet* ds = FDataLink.dataSet();
    if (!source || !ds)
        return;
    // With autoEdit off the record must already be in edit; with it on, the search starts the edit
    // itself.
    if (!source->autoEdit() && !editando(*ds))
        return;
    if (!editando(*ds))
        ds->edit();
    if (OnAntesInicarPesquisa)
        OnAntesInicarPesquisa(Sender, pNomeCampo, filtroAdicional);

    auto* ligada = dynamic_cast<TTB*>(ds);
    if (!ligada)
        return;
    // The callback holds its captures by reference, so it may be called only before this method
    // returns.
    ExecutaPesquisaDoCampo(*ligada, pNomeCampo, filtroAdicional, [&](const QString& valor) {
        if (OnDepoisPesquisa)
            OnDepoisPesquisa(Sender, pNomeCampo, valor);
    });
}

// ---------------------------------------------------------------- leaving an editor

void TQEPControle::aoSairDoEditor()
{
    if (FLookupQuery && FLookupQuery->active())
        FLookupQuery->close();
    // Posted so that the items go after the current event has been handled; the context object
    // cancels the call if this control is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // FControle is read when the call runs, as the editor may be gone by then; setItems
            // keeps the text shown.
            if (auto* combo = dynamic_cast<TQEPcxDBComboBox*>(FControle.data()))
                combo->setItems({});
        },
        Qt::QueuedConnection);
}

}  // namespace zol
