// Every class of the framework a screen is built from, created by a script by its name,
// named, put on its parent, given a setting and asked for it again: the rooms below the
// script engine register theirs for good, those above it (the base screen, the search
// components) through the interface's start-up.

#include <gtest/gtest.h>

#include <QWidget>

#include "framework/library/Exception.h"
#include "framework/ui/script/Rtti.h"
#include "framework/ui/script/ScriptEngine.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "framework/ui/script/TableComponents.h"
#include "framework/ui/searchcomponents/PesquisaGeral.h"
#include "framework/ui/startup/UserInterface.h"
#include "tests/support/RecordingPresenter.h"

using namespace zol;

namespace {

// One form with one panel, reached by scripts as FMTeste and pnlBase. Each test sends pieces of
// script through executa and then compares the returned text or looks at the form itself.
class ScriptClasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The names are given before any script runs, since the scripts refer to the form and the
        // panel by them.
        tela.setObjectName("FMTeste");
        painel = new QWidget(&tela);
        painel->setObjectName("pnlBase");
        RegistraBibliotecasScript(engine);
        engine.AddComponent(&tela);
    }

    // What the script says back, or the message of the error it raised.
    QString executa(const QString& corpo)
    {
        // Each call replaces the source and defines f anew, but what a script created stays on the
        // form, so one call can build on another. Execute is outside the try: only an error raised
        // while f runs comes back as text.
        engine.SetSourceCode("function f() { " + corpo + " }");
        engine.Execute();
        try {
            return engine.CallFunction("f").toString();
        } catch (const ScriptError& e) {
            return e.message();
        }
    }

    // The order of the members matters. The interface starts first and stops last, the presenter
    // goes in after it, and the engine, declared last, is destroyed before the form it works on.
    UserInterfaceScope interface;
    testsupport::RecordingPresenter presenter;  // in front of the interface's dialogs
    QWidget tela;
    QWidget* painel = nullptr;
    ScriptEngine engine;
};

TEST_F(ScriptClasses, AScriptCreatesEveryClassOfAScreenSetsItAndReadsItBack)
{
    // The value is written as text, as a script would give it, and read back as text. The two may
    // differ: TTB turns "tcliente" into "TCLIENTE".
    const struct {
        const char* classe;
        bool controle;  // a windowed control: it goes on the panel
        const char* propriedade;
        const char* valor;
        const char* lido;
    } casos[] = {
        {"TTTela", false, "xCodModulo", "VEN", "VEN"},
        {"TFrame_SubGrupos", true, "DataFieldFamilia", "COD_FAMILIA", "COD_FAMILIA"},
        {"TQEPControle", true, "DataField", "LIMITE", "LIMITE"},
        {"TTBEdit", true, "DataField", "NOME", "NOME"},
        {"TTBCustom", true, "_NomeTabela", "TCLIENTE", "TCLIENTE"},
        {"TTBLookupCombo", true, "LookupField", "CODIGO", "CODIGO"},
        {"TTBComboBox", true, "DataField", "UF", "UF"},
        {"TTBSpinEdit", true, "DataField", "QTDE", "QTDE"},
        {"TTBData", true, "_DataEHora", "True", "True"},
        {"TTBCheckBox", true, "ValueChecked", "S", "S"},
        {"TTBImage", true, "DataField", "FOTO", "FOTO"},
        {"TTBRichEdit", true, "readOnly", "True", "True"},
        {"TTBNavigator", true, "ConfirmDelete", "False", "False"},
        {"TTBGrid", true, "PermiteExportar", "False", "False"},
        {"TQEPcxGrid", true, "toolTip", "Itens do pedido", "Itens do pedido"},
        {"TZOLRecordView", false, "Caption", "Cliente", "Cliente"},
        {"TQEPcxPageControl", true, "documentMode", "True", "True"},
        {"TDS", false, "AutoEdit", "False", "False"},
        {"TTB", false, "TableName", "tcliente", "TCLIENTE"},
        {"TZOLQuery", false, "SQL", "select 1 from TCIDADE", "select 1 from TCIDADE"},
        {"TQEPConnection", false, "_ExibeMsgErroExecuteDirect", "True", "True"},
        {"TConnection", false, "_ExibeMsgErroExecuteDirect", "True", "True"},
        {"TZOL_Ftp", false, "Host", "ftp.exemplo", "ftp.exemplo"},
        {"TPesquisa", false, "_NomePesquisa", "NOME", "NOME"},
        {"TPesquisaGeral", false, "TipoTelaPesquisa", "tpPlanoContasPagar", "tpPlanoContasPagar"},
        {"TPesquisaQEP", false, "TipoTelaPesquisa", "tpFornecedor", "tpFornecedor"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.classe);
        // A name of its own for each class, such as cTTBEdit, since all the components share the
        // same form.
        const QString nome = QStringLiteral("c") + QLatin1String(caso.classe);
        // The arg with several values replaces all the markers in one pass, so a marker inside a
        // value would not be replaced again. Components that are not controls get an empty parent
        // name.
        const QString lido =
            executa(QStringLiteral("CriarComponente(FMTeste, '%1', '%2', '%3');"
                                   "SetarPropriedade(FMTeste, '%2', '%4', '%5');"
                                   "return ValorPropriedade(FMTeste, '%2', '%4');")
                        .arg(QLatin1String(caso.classe), nome,
                             caso.controle ? QStringLiteral("pnlBase") : QString(),
                             QLatin1String(caso.propriedade), QString::fromUtf8(caso.valor)));
        EXPECT_EQ(lido, QString::fromUtf8(caso.lido));
        // The lookup starts from the form even for controls, whose direct parent is the panel:
        // being owned by the form and lying on the panel are separate things.
        QObject* criado = ComponenteDoDono(&tela, nome);
        ASSERT_NE(criado, nullptr);
        EXPECT_EQ(criado->objectName(), nome);
        if (caso.controle)
            EXPECT_EQ(qobject_cast<QWidget*>(criado)->parentWidget(), painel);
        else
            EXPECT_EQ(criado->parent(), &tela);
    }
}

// Refusals come back as the message of the error, through executa, and so are compared as plain
// text.
TEST_F(ScriptClasses, AnUnknownClassOrAParentThatIsNoControlIsRefused)
{
    EXPECT_EQ(executa("CriarComponente(FMTeste, 'TTelaQueNaoExiste', 'x', '');"),
              "Classe TTelaQueNaoExiste não encontrada");
    // Created first so that TBItens does exist: the refusal that follows is about its type and not
    // about a missing name.
    executa("CriarComponente(FMTeste, 'TTB', 'TBItens', '');");
    EXPECT_EQ(executa("CriarComponente(FMTeste, 'TTBEdit', 'edItem', 'TBItens');"),
              "Conversão de tipo inválida: TBItens não é um controle");
    // The other way round, a search component is no control and cannot be put on the panel, and
    // the message names the parent that was given.
    EXPECT_EQ(executa("CriarComponente(FMTeste, 'TPesquisaGeral', 'pesq', 'pnlBase');"),
              "Conversão de tipo inválida: pnlBase não é um controle");
}

// Giving the table a plain TPesquisa raises no error, or executa would return its message; the
// property just reads as null. The TPesquisaGeral given next is kept, which makes the joined text
// "true|pesqContas".
TEST_F(ScriptClasses, ATableTakesOnlyAGeneralSearchAsItsSearch)
{
    EXPECT_EQ(executa("CriarComponente(FMTeste, 'TTB', 'TBContas', '');"
                      "CriarComponente(FMTeste, 'TPesquisa', 'pesqBase', '');"
                      "CriarComponente(FMTeste, 'TPesquisaGeral', 'pesqContas', '');"
                      "var t = FMTeste.FindComponent('TBContas');"
                      "t._Pesquisa = FMTeste.FindComponent('pesqBase');"
                      "var base = t._Pesquisa === null;"
                      "t._Pesquisa = FMTeste.FindComponent('pesqContas');"
                      "return [base, t._Pesquisa.objectName].join('|');"),
              "true|pesqContas");
}

}  // namespace
