// The framework's own script libraries without a database: components created by name,
// their settings and operations through the meta-object and the libraries' properties,
// and what a script that goes wrong gets.

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "framework/data/Connection.h"
#include "framework/data/ftp/ZOLFtp.h"
#include "framework/ui/dataaware/TBCheckBox.h"
#include "framework/ui/dataaware/TBComboBox.h"
#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/dataaware/TBLookupCombo.h"
#include "framework/ui/dataaware/TBNavigator.h"
#include "framework/ui/script/DataSetScript.h"
#include "framework/ui/script/FrameworkLibraries.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "framework/ui/script/TableComponents.h"
#include "tests/framework/ui/script/ScriptTestUtil.h"
#include "tests/support/DataSetTestUtil.h"

using namespace zol;
using scripttest::executa;

namespace {

class FrameworkLibraries : public scripttest::EngineWithLibraries {};

TEST_F(FrameworkLibraries, CriarComponenteMakesEveryFrameworkClassByName)
{
    const QStringList classes{"TQEPConnection", "TConnection",  "TTB",         "TDS",
                              "TTBLookupCombo", "TTBGrid",      "TTBEdit",     "TTBComboBox",
                              "TTBCustom",      "TTBNavigator", "TTBSpinEdit", "TZOLRecordView",
                              "TZOL_Ftp",       "TTBData",      "TTBCheckBox", "TTBImage",
                              "TZOLQuery"};
    ASSERT_EQ(ClassesScriptFramework().size(), classes.size());
    for (const QString& classe : classes) {
        const QString nome = "c" + classe;
        executa(engine, QStringLiteral("CriarComponente(FMTeste, ' %1 ', '%2', '');")
                            .arg(classe.toLower(), nome));
        QObject* criado = ComponenteDoDono(&tela, nome);
        ASSERT_NE(criado, nullptr) << classe.toStdString();
        EXPECT_EQ(criado->parent(), &tela) << classe.toStdString();
    }
    EXPECT_NE(qobject_cast<TTBComponente*>(ComponenteDoDono(&tela, "cTTB")), nullptr);
    EXPECT_NE(qobject_cast<TDSComponente*>(ComponenteDoDono(&tela, "cTDS")), nullptr);
    EXPECT_NE(qobject_cast<TZOL_Ftp*>(ComponenteDoDono(&tela, "cTZOL_Ftp")), nullptr);

    // The constructor routines of the libraries make the same classes.
    EXPECT_EQ(executa(engine,
                      "var e = TTBEdit_Create(FMTeste); e.objectName = 'edNovo';"
                      "return e.DataField === '' && TTB_Create(null).State;")
                  .toString(),
              "dsInactive");
    EXPECT_NE(qobject_cast<TTBEdit*>(ComponenteDoDono(&tela, "edNovo")), nullptr);
}

TEST_F(FrameworkLibraries, SettingsAreReadAndWrittenAndOperationsCalled)
{
    auto* edit = new TTBEdit(&tela);
    edit->setObjectName("edNome");
    auto* ds = new TDSComponente("DSPessoas", &tela);
    auto* combo = new TTBComboBox(&tela);
    combo->setObjectName("cbTipo");
    auto* check = new TTBCheckBox(&tela);
    check->setObjectName("ckAtivo");
    auto* ftp = new TZOL_Ftp(&tela);
    ftp->setObjectName("Ftp");
    auto pessoas = datasettest::people({"1|Ana", "2|Bia"});
    engine.AddComponent(edit);
    engine.AddComponent(ds);
    engine.AddComponent(combo);
    engine.AddComponent(check);
    engine.AddComponent(ftp);
    AdicionaDataSetScript(engine, "TBPessoas", pessoas.get());

    executa(engine,
            "DSPessoas.DataSet = TBPessoas; edNome.DataSource = DSPessoas;"
            "edNome.DataField = 'NOME'; edNome._Descricao = 'Nome';"
            "cbTipo.Items = ['Física', 'Jurídica']; cbTipo.ItemIndex = 1;"
            "ckAtivo.ValueChecked = 'S'; ckAtivo.Checked = true;"
            "Ftp.Host = 'ftp.exemplo'; Ftp.Port = 2121; Ftp.Password = 'segredo';");
    EXPECT_EQ(edit->DataSource(), ds);
    EXPECT_EQ(ds->dataSet(), pessoas.get());
    EXPECT_EQ(edit->DataField(), "NOME");
    EXPECT_EQ(edit->text(), "Ana");
    EXPECT_EQ(edit->_Descricao, "Nome");
    EXPECT_EQ(combo->Items(), (QStringList{"Física", "Jurídica"}));
    EXPECT_EQ(combo->currentText(), "Jurídica");
    EXPECT_EQ(check->ValueChecked, "S");
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(ftp->Host, "ftp.exemplo");
    EXPECT_EQ(ftp->Port, 2121);
    EXPECT_EQ(ftp->Password.reveal(), "segredo");

    EXPECT_EQ(executa(engine,
                      "TBPessoas.Next();"
                      "return [edNome.Text, edNome.DataSource === DSPessoas,"
                      "  DSPessoas.DataSet.FieldByName('NOME').AsString, DSPessoas.State,"
                      "  Ftp.Password, nbNext, tmsgConfirmacao].join('|');")
                  .toString(),
              "Bia|true|Bia|dsBrowse|****|2|1");

    // Clearing the data source unbinds the control.
    executa(engine, "edNome.DataSource = null;");
    EXPECT_EQ(edit->DataSource(), nullptr);
}

TEST_F(FrameworkLibraries, WrongCallsGiveScriptErrorsNamingWhatWasCalled)
{
    auto* edit = new TTBEdit(&tela);
    edit->setObjectName("edNome");
    engine.AddComponent(edit);
    struct Caso {
        const char* script;
        const char* nomeNaMensagem;
    };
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
            ADD_FAILURE() << c.script << " ran without error";
        } catch (const ScriptError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.nomeNaMensagem)))
                << c.script << ": " << e.message().toStdString();
        }
    }
    EXPECT_EQ(edit->DataSource(), nullptr);
}

TEST_F(FrameworkLibraries, AFailedScriptCancelsTheEditItStarted)
{
    auto pessoas = datasettest::people({"1|Ana", "2|Bia"});
    auto outras = datasettest::people({"9|Zeca"});
    AdicionaDataSetScript(engine, "TBPessoas", pessoas.get());
    AdicionaDataSetScript(engine, "TBOutras", outras.get());
    outras->edit();  // the user's own edit, open before the script runs

    EXPECT_THROW(executa(engine,
                         "TBPessoas.Edit(); TBPessoas.FieldByName('NOME').AsString = 'X';"
                         "TBOutras.Edit(); TBOutras.FieldByName('NOME').AsString = 'Y';"
                         "throw new Error('falhou');"),
                 ScriptError);
    EXPECT_EQ(pessoas->state(), platform::DataSetState::Browse);
    EXPECT_EQ(datasettest::column(*pessoas, "NOME"), (QStringList{"Ana", "Bia"}));
    EXPECT_EQ(outras->state(), platform::DataSetState::Edit);
    EXPECT_EQ(outras->fieldByName("NOME").asString(), "Y");

    // A script that ends well leaves its edit open for the screen.
    executa(engine, "TBPessoas.Insert(); TBPessoas.FieldByName('CODIGO').AsInteger = 3;");
    EXPECT_EQ(pessoas->state(), platform::DataSetState::Insert);
    pessoas->cancel();
}

}  // namespace
