// A script's table reaching past its records on each engine: it makes a table from the
// dictionary, gives it its keys and indexes, alters it, sums a column and asks who refers
// to a record; and the company synchronisation a script runs with its own condition.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "framework/ui/script/ScriptEngine.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "framework/ui/script/TableComponents.h"
#include "tests/framework/data/routines/LibraryTables.h"
#include "tests/framework/data/schema/SchemaFixture.h"

using namespace zol;

namespace {

// Runs a function of the source on the engine.
QString chama(ScriptEngine& engine, const QString& funcao)
{
    return engine.CallFunction(funcao).toString();
}

const char* const scriptDaEstrutura = R"(
function Cria() {
  TBScript.Connection = Conexao; TBScript.TableName = 'TEST_SCRIPT';
  var antes = TBScript.VerificaTabelaExiste();
  TBScript.CriaTabela(null, 'TEST_SCRIPT');
  var chave = TBScript.CriaIndicePrimario(Conexao, 'TEST_SCRIPT');
  var indices = TBScript.CriaIndiceSecundarios(null, 'TEST_SCRIPT');
  return [antes, TBScript.VerificaTabelaExiste(), chave.Result, chave.pMsgErro, indices,
          TBScript.verificaIndice('TEST_SCRIPT', 'IX_TEST_SCRIPT_NOME')].join('|');
}
function Soma() {
  TBScript._TabelaVaziaPrimeiraExecucao = false;
  TBScript.Open();
  return TBScript.SomaCampo('VALOR');
}
function Altera() { return TBScript.AtualizaTabela(Conexao, 'TEST_SCRIPT'); }
function ChaveRepetida() {
  TBScript.Connection = Conexao;
  var chave = TBScript.CriaIndicePrimario(null, 'TEST_SCRIPT_DUP');
  return [chave.Result, chave.pMsgErro].join('|');
}
function Referida() {
  TBCidade.Connection = Conexao; TBCidade.TableName = 'TCIDADE';
  TBCidade._TabelaVaziaPrimeiraExecucao = false; TBCidade.Filter = 'CODIGO = 1';
  TBCidade.Filtered = true; TBCidade.Open();
  var r = TBCidade.TemRestricaoIntegridade();
  return [r.Result, r.XMensagem].join('|');
}
)";

class ScriptSchema : public schematest::SchemaTest {
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        QDir::setCurrent(pasta.path());  // where a creation leaves its statement
        RegistraBibliotecasScript(engine);
        engine.AddObject("Conexao", &conexao());
        engine.AddComponent(new TTBComponente(&dono, "TBScript"));
        engine.AddComponent(new TTBComponente(&dono, "TBCidade"));
        engine.SetSourceCode(QString::fromUtf8(scriptDaEstrutura));
        engine.Execute();
    }
    void TearDown() override
    {
        QDir::setCurrent(antes);
        SchemaTest::TearDown();
    }

    QTemporaryDir pasta;
    QString antes = QDir::currentPath();
    QObject dono;
    ScriptEngine engine;
};

TEST_P(ScriptSchema, AScriptMakesATableFromTheDictionaryIndexesItAndSumsAColumn)
{
    dicionario("TEST_SCRIPT", {{"EMP", "ftInteger", 0, true},
                               {"CODIGO", "ftInteger", 0, true},
                               {"NOME", "ftString", 20},
                               {"VALOR", "ftFloat"}});
    execute("DELETE FROM SINDSEC WHERE ARQUIVO = 'TEST_SCRIPT'");
    execute("DELETE FROM SINDSECA WHERE ARQUIVO = 'TEST_SCRIPT'");
    execute(
        "INSERT INTO SINDSEC (ARQUIVO, NOME, TIPO) VALUES ('TEST_SCRIPT', "
        "'IX_TEST_SCRIPT_NOME', 0)");
    execute(
        "INSERT INTO SINDSECA (ARQUIVO, NOME, CAMPO, SEQUENCIA) VALUES ('TEST_SCRIPT', "
        "'IX_TEST_SCRIPT_NOME', 'NOME', 1)");

    EXPECT_EQ(chama(engine, "Cria"), "false|true|true|||true");
    EXPECT_EQ(colunas("TEST_SCRIPT"), QStringList({"EMP", "CODIGO", "NOME", "VALOR"}));
    execute("INSERT INTO TEST_SCRIPT (EMP, CODIGO, NOME, VALOR) VALUES (1, 1, 'a', 10.5)");
    execute("INSERT INTO TEST_SCRIPT (EMP, CODIGO, NOME, VALOR) VALUES (1, 2, 'b', 2.25)");
    EXPECT_THROW(execute("INSERT INTO TEST_SCRIPT (EMP, CODIGO) VALUES (1, 2)"), std::runtime_error)
        << "the primary key the script made";
    EXPECT_DOUBLE_EQ(engine.CallFunction("Soma").toDouble(), 12.75);

    // The dictionary gains a field: the script's alteration adds its column.
    dicionario("TEST_SCRIPT", {{"EMP", "ftInteger", 0, true},
                               {"CODIGO", "ftInteger", 0, true},
                               {"NOME", "ftString", 20},
                               {"VALOR", "ftFloat"},
                               {"OBS", "ftString", 30}});
    chama(engine, "Altera");
    EXPECT_EQ(colunas("TEST_SCRIPT"), QStringList({"EMP", "CODIGO", "NOME", "VALOR", "OBS"}));
}

TEST_P(ScriptSchema, OutArgumentsComeBackInTheResult)
{
    execute("CREATE TABLE TEST_SCRIPT_DUP (CODIGO INTEGER NOT NULL)");
    dicionario("TEST_SCRIPT_DUP", {{"CODIGO", "ftInteger", 0, true}});
    execute("INSERT INTO TEST_SCRIPT_DUP VALUES (7)");
    execute("INSERT INTO TEST_SCRIPT_DUP VALUES (7)");
    EXPECT_EQ(chama(engine, "ChaveRepetida"),
              "false|Registros encontrados abaixo estão duplicados, impossibilitando a criação da "
              "chave primária: CODIGO:7");

    cidades({"1|Campinas|SP", "2|Santos|SP"});
    execute("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME, COD_CIDADE) VALUES (1, 1, 'Ana', 1)");
    EXPECT_EQ(chama(engine, "Referida"), "true|TCLIENTE");
}

INSTANTIATE_ON_TABLE_ENGINES(ScriptSchema);

class ScriptSync : public librarytest::LibraryTablesTest {};

// The script's condition, values to compare with or a condition's text, as the C++ form
// takes it: a company's row that the key finds but the condition excludes is not the copy
// and is left as it is.
TEST_P(ScriptSync, SincronizaCadastroTakesItsConditionAsFieldsAndValuesOrAsText)
{
    ScriptEngine engine;
    RegistraBibliotecasScript(engine);
    auto* unidades = new TTBComponente(&engine, "TBUnidade");
    unidades->setConnection(&conexao());
    unidades->setTableName("TUNIDADE");
    unidades->_TabelaVaziaPrimeiraExecucao = false;
    engine.AddComponent(unidades);
    execute("INSERT INTO TEMPRESA (CODIGO, NOME) VALUES (4, 'Filial Leste')");
    execute("INSERT INTO TUNIDADE (COD_EMPRESA, CODIGO, DESCRICAO) VALUES (1, 15, 'Caixa')");
    // Company 2 still holds the old copy, company 3 made the row its own, company 4 has none.
    execute("INSERT INTO TUNIDADE (COD_EMPRESA, CODIGO, DESCRICAO) VALUES (2, 15, 'Antiga')");
    execute("INSERT INTO TUNIDADE (COD_EMPRESA, CODIGO, DESCRICAO) VALUES (3, 15, 'Propria')");
    engine.SetSourceCode(
        "function Sincroniza(condicao) {"
        "  TBUnidade.Open(); TBUnidade.PosicionaTB('COD_EMPRESA = 1 and CODIGO = 15');"
        "  SincronizaCadastro('TUNIDADE', 0, 'SINC_TUNIDADE', TBUnidade, condicao); }");
    engine.Execute();

    // Company 3's row is not the copy: the new one made for it clashes with its key, which
    // is shown as the database's error while the other companies get their copies.
    engine.CallFunction("Sincroniza", {QVariantMap{{"DESCRICAO", "Antiga"}}});
    EXPECT_EQ(count("TUNIDADE", "COD_EMPRESA = 3 AND DESCRICAO = 'Propria'"), 1)
        << "the row the condition excludes is kept";
    EXPECT_EQ(count("TUNIDADE", "COD_EMPRESA IN (2, 4) AND DESCRICAO = 'Caixa'"), 2);
    EXPECT_EQ(count("TUNIDADE"), 4);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown.last().dialogo.pTituloJanela, "Erro");

    // A condition's text the script writes picks the copies the same way.
    execute("UPDATE TUNIDADE SET DESCRICAO = 'Fardo' WHERE COD_EMPRESA = 1");
    engine.CallFunction("Sincroniza",
                        {QStringLiteral("DESCRICAO <> 'Propria' OR DESCRICAO IS NULL")});
    EXPECT_EQ(count("TUNIDADE", "COD_EMPRESA IN (1, 2, 4) AND DESCRICAO = 'Fardo'"), 3);
    EXPECT_EQ(count("TUNIDADE", "COD_EMPRESA = 3 AND DESCRICAO = 'Propria'"), 1)
        << "an OR stays inside its parentheses";
    EXPECT_EQ(count("TUNIDADE"), 4);

    // A text that is more than one condition, or a value of another kind, is refused before
    // anything is copied.
    execute("UPDATE TUNIDADE SET DESCRICAO = 'Palete' WHERE COD_EMPRESA = 1");
    for (const QVariant& recusada :
         {QVariant(QStringLiteral("1 = 1); DELETE FROM TUNIDADE; --")), QVariant(7)}) {
        EXPECT_THROW(engine.CallFunction("Sincroniza", {recusada}), ScriptError)
            << recusada.toString().toStdString();
        EXPECT_EQ(count("TUNIDADE", "DESCRICAO = 'Palete'"), 1);
        EXPECT_EQ(count("TUNIDADE"), 4);
    }
}

INSTANTIATE_ON_TABLE_ENGINES(ScriptSync);

}  // namespace
