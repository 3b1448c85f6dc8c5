// The framework's own script libraries without a database: components created by name,
// their settings and operations through the meta-object and the libraries' properties,
// and what a script that goes wrong gets.

#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>
#include <memory>

#include "framework/data/Connection.h"
#include "framework/data/ftp/ZOLFtp.h"
#include "framework/ui/controls/QEPControle.h"
#include "framework/ui/dataaware/FrameSubGrupos.h"
#include "framework/ui/dataaware/TBCheckBox.h"
#include "framework/ui/dataaware/TBComboBox.h"
#include "framework/ui/dataaware/TBCustom.h"
#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/dataaware/TBGrid.h"
#include "framework/ui/dataaware/TBLookupCombo.h"
#include "framework/ui/dataaware/TBNavigator.h"
#include "framework/ui/dataaware/TBRichEdit.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/script/ClientDataSetComponents.h"
#include "framework/ui/script/DataSetScript.h"
#include "framework/ui/script/FrameworkLibraries.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "framework/ui/script/TableComponents.h"
#include "tests/framework/ui/script/ScriptTestUtil.h"
#include "tests/support/DataSetTestUtil.h"

using namespace zol;
using scripttest::executa;

namespace {

// Adds nothing of its own: the tests take `engine` and `tela` from EngineWithLibraries, and their
// scripts reach that same `tela` as FMTeste. Each test puts objects where a script can see them,
// runs script text with executa, and then looks at the C++ objects themselves or at the value the
// script returned. A script that goes wrong surfaces as a ScriptError thrown by executa.
class FrameworkLibraries : public scripttest::EngineWithLibraries {};

TEST_F(FrameworkLibraries, CriarComponenteMakesEveryFrameworkClassByName)
{
    // The spelling here is the declared one. The loop below feeds each name in lower case and with
    // blanks around it, and builds the component's name from the declared form.
    const QStringList classes{"TQEPConnection",
                              "TConnection",
                              "TTB",
                              "TDS",
                              "TTBLookupCombo",
                              "TTBGrid",
                              "TTBEdit",
                              "TTBComboBox",
                              "TTBCustom",
                              "TTBNavigator",
                              "TTBSpinEdit",
                              "TZOLRecordView",
                              "TZOL_Ftp",
                              "TTBData",
                              "TTBCheckBox",
                              "TTBImage",
                              "TZOLQuery",
                              "TTBRichEdit",
                              "TFrame_SubGrupos",
                              "TQEPControle",
                              "TQEPcxPageControl",
                              "TQEPcxGrid"};
    // Only the sizes are compared, so a class registered without a line here stops the test at
    // once. That the names themselves are right is shown by the loop, which must be able to create
    // each of them.
    ASSERT_EQ(ClassesScriptFramework().size(), classes.size());
    for (const QString& classe : classes) {
        const QString nome = "c" + classe;
        // 'TTBEdit' goes in as ' ttbedit ', so the lookup has to trim and ignore case. The
        // component's own name, cTTBEdit, is passed exactly as it is to be found afterwards.
        executa(engine, QStringLiteral("CriarComponente(FMTeste, ' %1 ', '%2', '');")
                            .arg(classe.toLower(), nome));
        // The component is looked for through its owner, the way the rest of the application finds
        // it, not through what the script returned. The assertion after it must stop the test,
        // since the line that follows dereferences the pointer.
        QObject* criado = ComponenteDoDono(&tela, nome);
        ASSERT_NE(criado, nullptr) << classe.toStdString();
        // The first argument of CriarComponente becomes the Qt parent, so the screen owns the
        // component and frees it.
        EXPECT_EQ(criado->parent(), &tela) << classe.toStdString();
    }
    // Being found under the right name does not prove the right class was made. For the table, the
    // data source and the FTP client the concrete C++ type is checked as well.
    EXPECT_NE(qobject_cast<TTBComponente*>(ComponenteDoDono(&tela, "cTTB")), nullptr);
    EXPECT_NE(qobject_cast<TDSComponente*>(ComponenteDoDono(&tela, "cTDS")), nullptr);
    EXPECT_NE(qobject_cast<TZOL_Ftp*>(ComponenteDoDono(&tela, "cTZOL_Ftp")), nullptr);

    // The constructor routines of the libraries make the same classes.
    EXPECT_EQ(executa(engine,
                      "var e = TTBEdit_Create(FMTeste); e.objectName = 'edNovo';"
                      "return e.DataField === '' && TTB_Create(null).State;")
                  .toString(),
              "dsInactive");
    // The script renamed the edit after creating it, so finding it under the new name shows two
    // things: TTBEdit_Create gave it the screen as owner, and `objectName` written by a script is
    // the real Qt object name.
    EXPECT_NE(qobject_cast<TTBEdit*>(ComponenteDoDono(&tela, "edNovo")), nullptr);
}

// Goes round in both directions: values written by a script are checked on the C++ objects, then a
// second script changes the record and reads the values back.
TEST_F(FrameworkLibraries, SettingsAreReadAndWrittenAndOperationsCalled)
{
    // The controls are children of `tela`, which frees them. The names given here are the ones the
    // script text uses as variables.
    auto* edit = new TTBEdit(&tela);
    edit->setObjectName("edNome");
    auto* ds = new TDSComponente("DSPessoas", &tela);
    auto* combo = new TTBComboBox(&tela);
    combo->setObjectName("cbTipo");
    auto* check = new TTBCheckBox(&tela);
    check->setObjectName("ckAtivo");
    auto* ftp = new TZOL_Ftp(&tela);
    ftp->setObjectName("Ftp");
    // Each string is one record with its values parted by a bar, so '1|Ana' has the NOME 'Ana'.
    // The first record is the current one when the control is bound.
    auto pessoas = datasettest::people({"1|Ana", "2|Bia"});
    // Each component already has its name when it is handed to the engine; the script has no other
    // way to refer to it.
    engine.AddComponent(edit);
    engine.AddComponent(ds);
    engine.AddComponent(combo);
    engine.AddComponent(check);
    engine.AddComponent(ftp);
    // The dataset is given its script name here, as an argument, where the components above carry
    // theirs in objectName.
    AdicionaDataSetScript(engine, "TBPessoas", pessoas.get());

    // The list is filled before ItemIndex is set, because an index needs items to point at. It
    // counts from 0, so 1 selects the second item, 'Jurídica'. The edit reaches the dataset in two
    // hops: edNome to DSPessoas, and DSPessoas to TBPessoas.
    executa(engine,
            "DSPessoas.DataSet = TBPessoas; edNome.DataSource = DSPessoas;"
            "edNome.DataField = 'NOME'; edNome._Descricao = 'Nome';"
            "cbTipo.Items = ['Física', 'Jurídica']; cbTipo.ItemIndex = 1;"
            "ckAtivo.ValueChecked = 'S'; ckAtivo.Checked = true;"
            "Ftp.Host = 'ftp.exemplo'; Ftp.Port = 2121; Ftp.Password = 'segredo';");
    // These checks read the C++ objects directly, so a value that had only been kept on the
    // script's side would not pass.
    EXPECT_EQ(edit->DataSource(), ds);
    EXPECT_EQ(ds->dataSet(), pessoas.get());
    EXPECT_EQ(edit->DataField(), "NOME");
    // Binding alone fills the control: nothing wrote a text, and 'Ana' is NOME of the current
    // record.
    EXPECT_EQ(edit->text(), "Ana");
    EXPECT_EQ(edit->_Descricao, "Nome");
    EXPECT_EQ(combo->Items(), (QStringList{"Física", "Jurídica"}));
    EXPECT_EQ(combo->currentText(), "Jurídica");
    EXPECT_EQ(check->ValueChecked, "S");
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(ftp->Host, "ftp.exemplo");
    EXPECT_EQ(ftp->Port, 2121);
    // C++ code gets the real password through reveal(), while the script further down reads the
    // same setting as '****'.
    EXPECT_EQ(ftp->Password.reveal(), "segredo");

    // Next moves to the second record, so both the control's text and the field read through the
    // data source become 'Bia'. The === comparison needs the script to get the same script object
    // for the same C++ object each time. The last two items show that enumeration values reach
    // scripts as plain numbers: nbNext is 2 and tmsgConfirmacao is 1.
    EXPECT_EQ(executa(engine,
                      "TBPessoas.Next();"
                      "return [edNome.Text, edNome.DataSource === DSPessoas,"
                      "  DSPessoas.DataSet.FieldByName('NOME').AsString, DSPessoas.State,"
                      "  Ftp.Password, nbNext, tmsgConfirmacao].join('|');")
                  .toString(),
              "Bia|true|Bia|dsBrowse|****|2|1");

    // Clearing the data source unbinds the control.
    executa(engine, "edNome.DataSource = null;");
    // A script's null must arrive as a null pointer and replace the old binding, not be refused as
    // an object of the wrong kind.
    EXPECT_EQ(edit->DataSource(), nullptr);
}

// The published settings of the classes scripts see, as a script writes them: each one
// reaches the object (the table's, the grid's, the field-bound control's, the TB controls',
// the connection's and the query's).
TEST_F(FrameworkLibraries, EveryPublishedSettingReachesTheObject)
{
    // One table serves all the rows whose setting takes an object; they compare pointers with it,
    // so a copy or another table of the same name would fail. What is expected need not be what
    // was written: ProviderName is given 'Outro' and still reads 'InternalProvider', and
    // 'tcliente' is kept as 'TCLIENTE'.
    auto* relacionada = new TTBComponente(&tela, "TBItens");
    engine.AddComponent(relacionada);
    // The rows receive a plain QObject, and the cast finds its TTB side at run time. It gives null
    // when the object is not a table.
    const auto tb = [&](QObject* o) { return dynamic_cast<TTB*>(o); };
    // Turns flags and numbers into text, so that one column of strings can hold what is expected
    // of every row: true becomes 'true' and 7 becomes '7'. Enumerations are cast to int first.
    const auto texto = [](auto v) { return QVariant(v).toString(); };
    // A row creates a component of `classe`, runs `atribuicao` on it and compares what `observado`
    // reads in C++ with `esperado`. Numbered settings count from 1 in a script and from 0 in the
    // C++ arrays: _EmpresaAgrupar15 is element 14, and _XTabelaRelacionada6 is element 5.
    struct Caso {
        const char* classe;
        const char* atribuicao;  // on the component "c"
        // Reads the setting from the C++ object without going through the script, so the getter a
        // script would use cannot hide a value that never arrived.
        std::function<QString(QObject*)> observado;
        const char* esperado;
    } casos[] = {
        {"TTB", "c._IgnoraAtualizacaoLookupFisico = true",
         [&](QObject* o) { return texto(tb(o)->_IgnoraAtualizacaoLookupFisico); }, "true"},
        {"TTB", "c._Thread = true", [&](QObject* o) { return texto(tb(o)->_Thread); }, "true"},
        {"TTB", "c._AgruparEmpresa = true",
         [&](QObject* o) { return texto(tb(o)->_AgruparEmpresa); }, "true"},
        {"TTB", "c._EmpresaAgrupar15 = 7",
         [&](QObject* o) { return texto(tb(o)->_EmpresaAgrupar[14]); }, "7"},
        {"TTB", "c._XTabelaRelacionada6 = TBItens",
         [&](QObject* o) { return texto(tb(o)->_XTabelaRelacionada[5] == relacionada); }, "true"},
        {"TTB", "c._TTBPesquisa = TBItens",
         [&](QObject* o) { return texto(tb(o)->_TTBPesquisa == relacionada); }, "true"},
        {"TTB", "c._Observacao2 = 'obs'", [&](QObject* o) { return tb(o)->_Observacao2; }, "obs"},
        {"TTB", "c._usuario = 4", [&](QObject* o) { return texto(tb(o)->_usuario); }, "4"},
        {"TTB", "c.Options = '[poAllowCommandText]'",
         [&](QObject* o) { return texto(tb(o)->Options().allowCommandText); }, "true"},
        {"TTB", "c.ProviderName = 'Outro'", [&](QObject* o) { return tb(o)->ProviderName(); },
         "InternalProvider"},
        {"TTB", "c.ForcarUserButton2 = true",
         [&](QObject* o) { return texto(tb(o)->ForcarUserButton2); }, "true"},
        {"TTB", "c._IgnoraDoBeforeOpen = true",
         [&](QObject* o) { return texto(tb(o)->_IgnoraDoBeforeOpen); }, "true"},
        {"TQEPcxGrid", "c._NavegadorBotoes = nbNenhum",
         [&](QObject* o) { return texto(int(qobject_cast<TQEPcxGrid*>(o)->_NavegadorBotoes())); },
         "4"},
        {"TQEPcxGrid", "c._TabelasControleCases = 'tcliente'",
         [&](QObject* o) { return qobject_cast<TQEPcxGrid*>(o)->_TabelasControleCases(); },
         "TCLIENTE"},
        {"TQEPcxGrid", "c._BotaoExportar = false",
         [&](QObject* o) { return texto(qobject_cast<TQEPcxGrid*>(o)->_BotaoExportar); }, "false"},
        {"TQEPcxGrid", "c._CellTextMaxLineCount = 5",
         [&](QObject* o) { return texto(qobject_cast<TQEPcxGrid*>(o)->_CellTextMaxLineCount); },
         "5"},
        {"TQEPcxGrid", "c.TabelaPrincipal = TBItens",
         [&](QObject* o) {
             return texto(qobject_cast<TQEPcxGrid*>(o)->TabelaPrincipal() == relacionada);
         },
         "true"},
        {"TQEPControle", "c._TipoReadOnly = troForcarReadOnlyTrue",
         [&](QObject* o) { return texto(int(qobject_cast<TQEPControle*>(o)->_TipoReadOnly())); },
         "1"},
        {"TQEPControle", "c._TipoDoDisplay = tpdAbreviado",
         [&](QObject* o) { return texto(int(qobject_cast<TQEPControle*>(o)->_TipoDoDisplay())); },
         "1"},
        {"TQEPControle", "c._NomeDoComponenteAutomatico = false",
         [&](QObject* o) {
             return texto(qobject_cast<TQEPControle*>(o)->_NomeDoComponenteAutomatico);
         },
         "false"},
        {"TTBCheckBox", "c.DisableThemes = true",
         [&](QObject* o) { return texto(qobject_cast<TTBCheckBox*>(o)->DisableThemes); }, "true"},
        {"TTBCustom", "c._TBEmpresa = TBItens",
         [&](QObject* o) { return texto(qobject_cast<TTBCustom*>(o)->_TBEmpresa == relacionada); },
         "true"},
        {"TTBCustom", "c._Grid = true",
         [&](QObject* o) { return texto(qobject_cast<TTBCustom*>(o)->_Grid); }, "true"},
        {"TTBGrid", "c._Aparencia = TAClassico",
         [&](QObject* o) { return texto(int(qobject_cast<TTBGrid*>(o)->_Aparencia())); }, "0"},
        {"TTBRichEdit", "c.DataField = 'OBS'",
         [&](QObject* o) { return qobject_cast<TTBRichEdit*>(o)->DataField(); }, "OBS"},
        {"TFrame_SubGrupos", "c.LookupTableClassificacao = TBItens",
         [&](QObject* o) {
             return texto(qobject_cast<TFrame_SubGrupos*>(o)->LookupTableClassificacao ==
                          relacionada);
         },
         "true"},
        {"TZOLQuery", "c.CommandText = 'select 1 from TCIDADE'; c.Tabelas = ['TCIDADE']",
         [&](QObject* o) {
             // This row makes two assignments and checks them as one text, with the table list
             // joined by commas after the bar.
             auto* q = dynamic_cast<TZOLQuery*>(o);
             return q->CommandText() + "|" + q->Tabelas().join(',');
         },
         "select 1 from TCIDADE|TCIDADE"},
    };
    // Gives the components the names c0, c1, c2 and so on. All stay on the same screen until the
    // test ends, so a repeated name could make FindComponent return the component of an earlier
    // row.
    int n = 0;
    for (const Caso& caso : casos) {
        // All rows share the same check, so the trace is what tells in a failure which assignment
        // it was.
        SCOPED_TRACE(caso.atribuicao);
        const QString nome = QStringLiteral("c%1").arg(n++);
        // The three texts are put in by one call of arg, which replaces all the markers in a
        // single pass. Chained calls would look for markers again inside text already inserted, so
        // a percent sign in an assignment could be taken for one.
        executa(engine,
                QStringLiteral("CriarComponente(FMTeste, '%1', '%2', ''); var c = "
                               "FMTeste.FindComponent('%2'); %3;")
                    .arg(QLatin1String(caso.classe), nome, QString::fromUtf8(caso.atribuicao)));
        // The expected text is read as UTF-8, as the assignment was, so accented letters compare
        // equal.
        EXPECT_EQ(caso.observado(ComponenteDoDono(&tela, nome)), QString::fromUtf8(caso.esperado));
    }
    // Read back as they were written, and what only reads.
    EXPECT_EQ(executa(engine,
                      "var t = TTB_Create(FMTeste); t._Thread = true; t._EmpresaAgrupar1 = 3;"
                      "var q = TZOLQuery_Create(FMTeste); q.CommandText = 'select 2';"
                      "var e = TTBEdit_Create(FMTeste); e.Text = 'abc';"
                      "return [t._Thread, t._EmpresaAgrupar1, t.SyncSqlByRange, t._RecriaCampos,"
                      "  t.DataSet !== null, q.SQL, e._Text, t.OnEditError].join('|');")
                  .toString(),
              "true|3|false|false|true|select 2|abc|");
}

// A setting a script gave a table, a connection or a data source lets it go when that object
// is destroyed (a screen's component freed, or a script's own collected), so neither the
// script nor the object holding the setting reaches a freed one; the holder may go first,
// and an object a control owns goes with the control.
TEST_F(FrameworkLibraries, ASettingLetsGoOfTheObjectItWasGivenWhenThatObjectGoes)
{
    // `dono` is the class of the holder, `ajuste` the setting on it, and `objeto` the class of
    // what the setting is given. Each row is taken through every order of destruction that its
    // classes allow.
    struct Caso {
        const char* dono;
        const char* ajuste;
        const char* objeto;
        bool controle;  // the holder is a control, which can own the object
    } casos[] = {
        {"TTB", "_TTBPesquisa", "TTB", false},
        {"TTB", "_XTabelaRelacionada1", "TTB", false},
        {"TTB", "_ConnectionLocal", "TConnection", false},
        {"TTB", "DataSetFieldZOL", "TTB", false},
        {"TQEPcxGrid", "TabelaPrincipal", "TTB", true},
        {"TTBCustom", "_TBEmpresa", "TTB", true},
        {"TFrame_SubGrupos", "LookupTableClassificacao", "TTB", true},
        {"TFrame_SubGrupos", "Connection", "TConnection", true},
        {"TFrame_SubGrupos", "DSEmpresa", "TDS", true},
        {"TZOL_Ftp", "_TabelaEmpresa", "TTB", false},
    };
    // The holder "Dono" on the screen, its setting given "Objeto" made on `donoDoObjeto`.
    const auto poe = [&](const Caso& caso, const char* donoDoObjeto) {
        // An existing 'Dono' is used again and a missing one is created, so a caller decides by
        // deleting it or not whether the next round starts with a fresh holder. The fourth marker
        // is script text, not a quoted name: 'FMTeste' makes the screen own the object, and 'd'
        // makes the holder own it. That works because d is already set by the time the object is
        // created.
        executa(engine, QStringLiteral("var d = FMTeste.FindComponent('Dono');"
                                       "if (d === null) {"
                                       "  CriarComponente(FMTeste, '%1', 'Dono', '');"
                                       "  d = FMTeste.FindComponent('Dono'); }"
                                       "CriarComponente(%4, '%3', 'Objeto', '');"
                                       "d.%2 = %4.FindComponent('Objeto');")
                            .arg(QLatin1String(caso.dono), QLatin1String(caso.ajuste),
                                 QLatin1String(caso.objeto), QLatin1String(donoDoObjeto)));
    };
    const auto ajuste = [&](const Caso& caso) {
        // Read through the script, since that is where a stale pointer would be handed out. A null
        // in the script becomes a null QObject pointer here.
        return executa(engine, QStringLiteral("return FMTeste.FindComponent('Dono').%1;")
                                   .arg(QLatin1String(caso.ajuste)))
            .value<QObject*>();
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.ajuste);
        // First order: the object goes while its holder is alive.
        poe(caso, "FMTeste");
        // Without this check the null expected below would prove nothing, as a setting that never
        // took the object is null too.
        ASSERT_EQ(ajuste(caso), ComponenteDoDono(&tela, "Objeto"));
        delete ComponenteDoDono(&tela, "Objeto");
        EXPECT_EQ(ajuste(caso), nullptr) << "let go when the object went";

        // Second order: the holder left from the first round gets a new object and is then
        // destroyed before it. There is nothing left to compare; the point is that destroying the
        // object afterwards must not call back into the freed holder.
        poe(caso, "FMTeste");
        delete ComponenteDoDono(&tela, "Dono");
        delete ComponenteDoDono(&tela, "Objeto");  // after its holder

        if (caso.controle) {
            // Third order: 'Dono' was deleted above, so a new one is made and the object becomes
            // its child. One delete then destroys both, with the object going while its holder is
            // itself being destroyed.
            poe(caso, "d");
            delete ComponenteDoDono(&tela, "Dono");  // and what it owns
        }
    }
}

// An error has to name the member, class, routine or component concerned, because that name is
// what leads the writer of a script to the mistake.
TEST_F(FrameworkLibraries, WrongCallsGiveScriptErrorsNamingWhatWasCalled)
{
    auto* edit = new TTBEdit(&tela);
    edit->setObjectName("edNome");
    engine.AddComponent(edit);
    // `nomeNaMensagem` is only a part the message must contain, so the wording around it can
    // change freely.
    struct Caso {
        const char* script;
        const char* nomeNaMensagem;
    };
    // In order: a method that does not exist, an object of the wrong kind, an unknown class, one
    // argument too many, and a failure inside an operation called correctly. In the last one the
    // table gets its name first, so that the message has a name to give.
    const Caso casos[] = {
        {"edNome.NaoExiste();", "NaoExiste"},
        {"edNome.DataSource = edNome;", "DataSource"},
        {"CriarComponente(FMTeste, 'TNaoExiste', 'x', '');", "TNaoExiste"},
        {"TTB_Create(FMTeste, 2);", "TTB_Create"},
        {"var t = TTB_Create(FMTeste); t.objectName = 'TBSemTabela'; t.Open();", "TBSemTabela"},
    };
    for (const Caso& c : casos) {
        try {
            executa(engine, QString::fromUtf8(c.script));
            // Reached only if the script ran to its end. It records the failure without throwing,
            // so the remaining cases still run.
            ADD_FAILURE() << c.script << " ran without error";
        } catch (const ScriptError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.nomeNaMensagem)))
                << c.script << ": " << e.message().toStdString();
        }
    }
    // The refused assignment in the second case must leave the setting as it was, which is null.
    EXPECT_EQ(edit->DataSource(), nullptr);
}

// When a script fails, the datasets have to be told apart by the state they were in before it ran,
// not by what the script did to them: both are edited in the same way here, and only one is rolled
// back.
TEST_F(FrameworkLibraries, AFailedScriptCancelsTheEditItStarted)
{
    auto pessoas = datasettest::people({"1|Ana", "2|Bia"});
    auto outras = datasettest::people({"9|Zeca"});
    AdicionaDataSetScript(engine, "TBPessoas", pessoas.get());
    AdicionaDataSetScript(engine, "TBOutras", outras.get());
    outras->edit();  // the user's own edit, open before the script runs

    // TBOutras.Edit() finds the dataset already in edit, so this script did not start that edit.
    // The error is thrown last, when both datasets have a changed NOME waiting.
    EXPECT_THROW(executa(engine,
                         "TBPessoas.Edit(); TBPessoas.FieldByName('NOME').AsString = 'X';"
                         "TBOutras.Edit(); TBOutras.FieldByName('NOME').AsString = 'Y';"
                         "throw new Error('falhou');"),
                 ScriptError);
    // The edit the script opened is cancelled, so the record reads 'Ana' again and not 'X'.
    EXPECT_EQ(pessoas->state(), platform::DataSetState::Browse);
    EXPECT_EQ(datasettest::column(*pessoas, "NOME"), (QStringList{"Ana", "Bia"}));
    EXPECT_EQ(outras->state(), platform::DataSetState::Edit);
    // The user's edit stays open and keeps the 'Y' the script typed into it. Cancelling here would
    // also have thrown away what the user had entered.
    EXPECT_EQ(outras->fieldByName("NOME").asString(), "Y");

    // A script that ends well leaves its edit open for the screen.
    executa(engine, "TBPessoas.Insert(); TBPessoas.FieldByName('CODIGO').AsInteger = 3;");
    EXPECT_EQ(pessoas->state(), platform::DataSetState::Insert);
    // Discards the record that the script left half inserted, now that its state has been checked.
    pessoas->cancel();
}

}  // namespace
