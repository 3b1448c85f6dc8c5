// A script makes a query, a provider and a client dataset by name, and reads, edits and
// writes back a table through them on each engine; the function library's database
// routines on the same connection.

#include <gtest/gtest.h>

#include <QWidget>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/QEPConnection.h"
#include "framework/library/Globals.h"
#include "framework/ui/script/ClientDataSetComponents.h"
#include "framework/ui/script/ScriptEngine.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "tests/support/framework/TableFixture.h"

using namespace zol;
using tabletest::TableTest;

namespace {

// Monta builds the chain the other functions rely on: the client dataset names the provider, the
// provider points to the query, and the query uses the connection passed in. It must run first,
// because the others only look up cdsClientes on dono. Each of them joins its observations with a
// bar, so one string comparison checks several steps, except Falha, which is meant to stop at a
// field that does not exist.
const char* const scriptDoCadastro = R"(
function Monta(dono, conexao) {
  CriarComponente(dono, 'TZOLQuery', 'qClientes', '');
  CriarComponente(dono, 'TDataSetProvider', 'dspClientes', '');
  CriarComponente(dono, 'TClientDataSet', 'cdsClientes', '');
  var q = dono.FindComponent('qClientes');
  q.Connection = conexao;
  q.SQL = 'SELECT COD_EMPRESA, CODIGO, NOME, LIMITE FROM TCLIENTE ' +
          'WHERE COD_EMPRESA = :EMPRESA ORDER BY CODIGO';
  q.ParamByName('EMPRESA').AsInteger = 1;
  var p = dono.FindComponent('dspClientes');
  p.DataSet = q;
  p.UpdateMode = upWhereKeyOnly;
  dono.FindComponent('cdsClientes').ProviderName = 'dspClientes';
}

function Trabalha(dono) {
  var c = dono.FindComponent('cdsClientes'), r = [];
  c.Open();
  r.push(c.State, c.RecordCount, c.FieldByName('NOME').AsString);
  c.Next();
  c.Edit();
  c.FieldByName('NOME').AsString = 'Bruno Lima';
  c.FieldByName('LIMITE').AsFloat = 250.75;
  c.Post();
  c.Append();
  c.FieldByName('COD_EMPRESA').AsInteger = 1;
  c.FieldByName('CODIGO').AsInteger = 9;
  c.FieldByName('NOME').AsString = 'Nova';
  c.Post();
  c.First();
  c.Delete();
  r.push(c.ChangeCount, c.ApplyUpdates(0), c.ChangeCount);
  c.Close();
  c.Open();
  r.push(c.RecordCount);
  c.Last();
  r.push(c.FieldByName('CODIGO').AsInteger, c.FieldByName('NOME').AsString);
  return r.join('|');
}

function Desfaz(dono) {
  var c = dono.FindComponent('cdsClientes');
  c.Open();
  c.Edit();
  c.FieldByName('NOME').AsString = 'Nunca gravado';
  c.Post();
  var antes = c.ChangeCount;
  c.CancelUpdates();
  return [antes, c.ChangeCount, c.FieldByName('NOME').AsString].join('|');
}

function Falha(dono) {
  var c = dono.FindComponent('cdsClientes');
  c.Open();
  c.Edit();
  c.FieldByName('NOME').AsString = 'Meio editado';
  c.FieldByName('NAO_EXISTE').AsString = 'x';
}
)";

// Keeps one engine and one owner widget per test, with the script's components already built by
// Monta. A test can then load further source and still find those components on tela.
class ClientDataSetScript : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        XConexao = &conexao();
        // Three rows fall under company 1, which the query's parameter selects. The fourth belongs
        // to company 2 and shows whether an update reaches beyond the selection. LIMITE is not
        // set, so the value found later comes from the script.
        for (const char* linha : {"1, 1, 'Ana'", "1, 2, 'Bruno'", "1, 3, 'Carla'", "2, 1, 'Outra'"})
            execute(QStringLiteral("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME) VALUES (%1)")
                        .arg(QLatin1String(linha)));
        tela.setObjectName("FMCadastro");
        // The order matters: libraries and objects are registered before the source runs, and
        // Execute has to define Monta before CallFunction can reach it.
        RegistraBibliotecasScript(engine);
        engine.AddComponent(&tela);
        engine.AddObject("Conexao", &conexao());
        engine.SetSourceCode(QString::fromUtf8(scriptDoCadastro));
        engine.Execute();
        engine.CallFunction("Monta", {QVariant::fromValue<QObject*>(&tela),
                                      QVariant::fromValue<QObject*>(&conexao())});
    }

    void TearDown() override
    {
        // Reset before the base teardown so the global is not left pointing at the fixture's
        // connection.
        XConexao = nullptr;
        TableTest::TearDown();
    }

    // Passes tela as the dono argument and turns the result into text, so a number such as 3 is
    // compared as "3". A ScriptError is not caught here and reaches the test.
    QString chama(const QString& funcao)
    {
        return engine.CallFunction(funcao, {QVariant::fromValue<QObject*>(&tela)}).toString();
    }

    // Declared before engine, so it is destroyed after it and the engine never outlives the widget
    // it was given.
    QWidget tela;
    ScriptEngine engine;
};

TEST_P(ClientDataSetScript, AScriptReadsEditsAndAppliesThroughAProvider)
{
    const QString resultado = chama("Trabalha");
    // The script opens on three records at Ana, edits Bruno, appends 9 and deletes Ana, which
    // makes three logged changes. ApplyUpdates returns 0 errors and the log drops to 0. Reopening
    // reads 2, 3 and 9 back from the table, so the count is 3 again and the last record is Nova.
    EXPECT_EQ(resultado, "dsBrowse|3|Ana|3|0|0|3|9|Nova") << resultado.toStdString();
    // These checks query the table directly, so they prove the writes arrived rather than only
    // that the client dataset shows them.
    EXPECT_EQ(count("TCLIENTE", "COD_EMPRESA = 1 AND CODIGO = 1"), 0);
    EXPECT_EQ(scalar("SELECT NOME FROM TCLIENTE WHERE COD_EMPRESA = 1 AND CODIGO = 2").toString(),
              "Bruno Lima");
    EXPECT_DOUBLE_EQ(
        scalar("SELECT LIMITE FROM TCLIENTE WHERE COD_EMPRESA = 1 AND CODIGO = 2").toDouble(),
        250.75);
    EXPECT_EQ(scalar("SELECT NOME FROM TCLIENTE WHERE COD_EMPRESA = 1 AND CODIGO = 9").toString(),
              "Nova");
    EXPECT_EQ(count("TCLIENTE", "COD_EMPRESA = 2"), 1);  // outside the query, untouched
}

TEST_P(ClientDataSetScript, ChangesStayInTheLogUntilAppliedAndCanBeUndone)
{
    // Post adds one change to the log, CancelUpdates empties it, and the current record shows Ana
    // again. ApplyUpdates is not called, so the table must still hold the old name.
    EXPECT_EQ(chama("Desfaz"), "1|0|Ana");
    EXPECT_EQ(scalar("SELECT NOME FROM TCLIENTE WHERE COD_EMPRESA = 1 AND CODIGO = 1").toString(),
              "Ana");
}

TEST_P(ClientDataSetScript, AFailingScriptLeavesNoHalfEditAndNamesWhatFailed)
{
    // Unlike chama, this route catches the script's error: it returns false and shows one dialog,
    // which the presenter records.
    EXPECT_FALSE(ExecutaFuncaoScript(engine, "Falha", {QVariant::fromValue<QObject*>(&tela)}));
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.contains("NAO_EXISTE"))
        << presenter.shown[0].dialogo.pTexto.toStdString();
    auto* cliente = tela.findChild<TClientDataSetComponente*>("cdsClientes");
    ASSERT_NE(cliente, nullptr);
    // The script failed between Edit and Post, with a new name already assigned. Browse state, the
    // old name and an empty log together show that the pending edit was cancelled, not posted.
    EXPECT_EQ(cliente->state(), platform::DataSetState::Browse);
    EXPECT_EQ(cliente->fieldByName("NOME").asString(), "Ana");
    EXPECT_EQ(cliente->changeCount(), 0);
}

TEST_P(ClientDataSetScript, AClientWithoutItsProviderIsRefusedNamingIt)
{
    engine.SetSourceCode(
        "function SemProvedor(dono) { CriarComponente(dono, 'TClientDataSet', 'cdsSem', '');"
        " var c = dono.FindComponent('cdsSem'); c.ProviderName = 'dspNenhum'; c.Open(); }");
    engine.Execute();
    try {
        chama("SemProvedor");
        // Reached only if the call did not throw; without it, a script that wrongly succeeded
        // would pass the test.
        ADD_FAILURE() << "opened without a provider";
    } catch (const ScriptError& e) {
        EXPECT_TRUE(e.message().contains("dspNenhum")) << e.message().toStdString();
    }
}

TEST_P(ClientDataSetScript, AProviderThatIsGoneIsNamedNotWrittenTo)
{
    // Editing and applying are separate functions so that the C++ side can destroy the provider
    // between them, while a posted change waits in the log.
    engine.SetSourceCode(
        "function Edita(dono) { var c = dono.FindComponent('cdsClientes'); c.Open(); c.Edit();"
        " c.FieldByName('NOME').AsString = 'Sem provedor'; c.Post(); }"
        "function Aplica(dono) { return dono.FindComponent('cdsClientes').ApplyUpdates(0); }");
    engine.Execute();
    chama("Edita");
    // Deleting the component directly leaves cdsClientes with a provider name whose object is
    // gone.
    delete tela.findChild<TDataSetProviderComponente*>("dspClientes");
    try {
        chama("Aplica");
        ADD_FAILURE() << "applied without its provider";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.message(), "cdsClientes.ApplyUpdates: o provedor não existe mais");
    }
    // C++ callers find no provider rather than a dangling one.
    auto* cliente = tela.findChild<TClientDataSetComponente*>("cdsClientes");
    ASSERT_NE(cliente, nullptr);
    EXPECT_EQ(cliente->provider(), nullptr);
    // The C++ calls must fail with an exception too, since there is no script wrapper here to turn
    // a missing provider into a message.
    EXPECT_THROW(cliente->applyUpdates(0), std::exception);
    EXPECT_THROW(cliente->refreshRecord(), std::exception);
    EXPECT_EQ(scalar("SELECT NOME FROM TCLIENTE WHERE COD_EMPRESA = 1 AND CODIGO = 1").toString(),
              "Ana");
}

TEST_P(ClientDataSetScript, TheProviderIsFoundByNameAsFindComponentFindsIt)
{
    // The surrounding spaces and the capitals differ from the name Monta gave the provider, yet
    // the lookup must still match it. All three records of company 1 then load through a second
    // client dataset.
    engine.SetSourceCode(
        "function Outro(dono) { CriarComponente(dono, 'TClientDataSet', 'cdsOutro', '');"
        " var c = dono.FindComponent('cdsOutro'); c.ProviderName = ' DSPCLIENTES '; c.Open();"
        " return c.RecordCount; }");
    engine.Execute();
    EXPECT_EQ(chama("Outro"), "3");
}

TEST_P(ClientDataSetScript, ErrorsNameTheObjectAndTheMemberOnce)
{
    // Each entry pairs a function body with the complete message expected. Comparing the whole
    // text also catches a prefix such as the object name appearing twice.
    const struct {
        const char* script;
        const char* mensagem;
    } casos[] = {
        {"dono.FindComponent('dspClientes').UpdateMode = 9;",
         "dspClientes.UpdateMode: UpdateMode inválido: 9"},
        {"dono.FindComponent('qClientes').Connection = dono;",
         "qClientes.Connection: O objeto FMCadastro não é uma conexão"},
        {"dono.FindComponent('dspClientes').DataSet = dono;",
         "dspClientes.DataSet: O objeto FMCadastro não é uma consulta"},
        {"var c = dono.FindComponent('cdsClientes'); c.ProviderName = 'dspNenhum'; c.Open();",
         "cdsClientes: provedor dspNenhum não encontrado"},
    };
    // The cases share one set of components and redefine Caso each time, so a change made by one
    // is still there for the next. The case that alters ProviderName comes last.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.script);
        engine.SetSourceCode(QStringLiteral("function Caso(dono) { %1 }").arg(caso.script));
        engine.Execute();
        try {
            chama("Caso");
            ADD_FAILURE() << "the script did not fail";
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(caso.mensagem));
        }
    }
    engine.SetSourceCode(
        "function Parametro(dono) {"
        " dono.FindComponent('qClientes').ParamByName('NADA'); }");
    engine.Execute();
    try {
        chama("Parametro");
        ADD_FAILURE() << "a parameter the SQL lacks was found";
    } catch (const ScriptError& e) {
        // Only the prefix and the parameter name are fixed here; the wording between them is left
        // open.
        EXPECT_TRUE(e.message().startsWith("qClientes.ParamByName: ")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("NADA")) << e.message().toStdString();
    }
}

TEST_P(ClientDataSetScript, AQueryWhoseConnectionIsDestroyedHasNone)
{
    // Has no parent, so the test owns it and can destroy it while the query still refers to it.
    auto* outra = new TQEPConnection;
    outra->setObjectName("conexaoTemporaria");
    engine.AddObject("Outra", outra);
    engine.SetSourceCode(
        "function Liga(dono) { dono.FindComponent('qClientes').Connection = Outra; }"
        "function Le(dono) {"
        " return dono.FindComponent('qClientes').Connection === null; }");
    engine.Execute();
    chama("Liga");
    auto* consulta = tela.findChild<TZOLQueryComponente*>("qClientes");
    ASSERT_NE(consulta, nullptr);
    EXPECT_EQ(consulta->Connection(), outra);
    delete outra;
    // The query must notice the destruction and report no connection instead of a dangling
    // pointer. The script side compares with ===, so it has to receive null, not undefined.
    EXPECT_EQ(consulta->Connection(), nullptr);
    EXPECT_EQ(chama("Le"), "true");
    EXPECT_THROW(consulta->open(), std::exception);
}

TEST_P(ClientDataSetScript, TheLibrarysDatabaseRoutinesOnTheConnection)
{
    // The log entry is expected to carry this global user name, which is why the count below
    // searches for ana.
    XUsuario = "ana";
    execute("INSERT INTO TEMPRESA (CODIGO, NOME, UF, HORARIO_VERAO) VALUES (7, 'Matriz', 'SP', 1)");
    engine.SetSourceCode(
        "function Registra() { GravaLogSistema(Conexao, 'limpeza do cadastro');"
        " return [RetornaFusoHorario(Conexao, ' SP ', 7), RetornaFusoHorario(null, 'AM', 7),"
        " PrecisaoDecimal({ PRECISAO_DECI_QTDE: 2 }, 0)].join('|'); }");
    engine.Execute();
    // The state is passed with spaces around it and still resolves to -02:00 for company 7. With
    // null as the connection the routine returns -03:00 instead of failing. The last value comes
    // from a plain script object, whose PRECISAO_DECI_QTDE is 2.
    EXPECT_EQ(engine.CallFunction("Registra").toString(), "-02:00|-03:00|2");
    // The wildcard allows whatever the routine writes between the user and the message.
    EXPECT_EQ(count("TLOG_SISTEMA", "DESCRICAO LIKE 'usuario : ana%limpeza do cadastro'"), 1);
    // Removes the company row and then clears the global user, so neither carries over into later
    // tests.
    execute("DELETE FROM TEMPRESA WHERE CODIGO = 7");
    XUsuario.clear();
}

INSTANTIATE_ON_TABLE_ENGINES(ClientDataSetScript);

}  // namespace
