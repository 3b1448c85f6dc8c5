// A screen's script driving the screen through the script libraries only, on each engine:
// it sets up and opens tables, searches, positions, edits and posts, reads fields through
// the data source, fills TB controls and reads them back, and calls the function library.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFormLayout>

#include "framework/data/FrameworkConnection.h"
#include "framework/library/Globals.h"
#include "framework/ui/controls/QEPControle.h"
#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/dataaware/TBLookupCombo.h"
#include "framework/ui/dataaware/TBNavigator.h"
#include "framework/ui/screen/DataSourceComponent.h"
#include "framework/ui/screen/Tela.h"
#include "framework/ui/script/ScriptEngine.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "framework/ui/script/TableComponents.h"
#include "tests/support/framework/RecordingSearchWindows.h"
#include "tests/support/framework/TableFixture.h"
#include "tests/support/framework/ui/TBFixture.h"

using namespace zol;
using tabletest::TableTest;

namespace {

// A customer screen as a designer would leave it: components with names, nothing bound;
// the screen's script does the rest.
class TFMClientesScript : public TTTela {
public:
    // The object names are the names the scripts use, so renaming one here breaks the script text
    // below. The screen is the parent of each component and frees them.
    TFMClientesScript()
    {
        setObjectName("FMClientes");
        new TTBComponente(this, "TBCliente");
        new TTBComponente(this, "TBCidade");
        new DataSourceComponent("DSCliente", this);
        new DataSourceComponent("DSCidade", this);
        auto* nome = new TTBEdit(this);
        nome->setObjectName("edNome");
        auto* cidade = new TTBLookupCombo(this);
        cidade->setObjectName("cbCidade");
        auto* navegador = new TTBNavigator(this);
        navegador->setObjectName("navCliente");
        navegador->criaBotoesPadrao();
        auto* layout = new QFormLayout(this);
        layout->addRow(navegador);
        layout->addRow("Nome", nome);
        layout->addRow("Cidade", cidade);
        resize(420, 130);
    }
};

// Prepara binds the screen and is run by the fixture; Trabalha and Falha are each called by one
// test. Trabalha pushes its findings in a fixed order and joins them with "|", so a new value also
// changes the expected string. It leaves the edit with Exit() before Grava, as a user would. Falha
// writes a valid name before it touches a missing field, so there is a half-made edit to undo.
const char* const scriptDaTela = R"(
function Prepara(conexao) {
  var tabelas = [[TBCidade, 'TCIDADE', 'CODIGO'], [TBCliente, 'TCLIENTE', 'COD_EMPRESA;CODIGO']];
  for (var i = 0; i < tabelas.length; i++) {
    var t = tabelas[i][0];
    t.Connection = conexao; t.TableName = tabelas[i][1]; t.IndexFieldNames = tabelas[i][2];
    t._TabelaVaziaPrimeiraExecucao = false;
    t.Open();
  }
  DSCliente.DataSet = TBCliente; DSCidade.DataSet = TBCidade;
  edNome.DataSource = DSCliente; edNome.DataField = 'NOME';
  cbCidade.LookupTable = TBCidade; cbCidade.LookupField = 'CODIGO'; cbCidade.DisplayField = 'NOME';
  cbCidade.DataSource = DSCliente; cbCidade.DataField = 'COD_CIDADE';
  navCliente.DataSource = DSCliente;
}

function Trabalha() {
  var r = [];
  navCliente.BtnClick(nbLast);
  r.push(edNome.Text, TBCliente.FieldByName('CODIGO').AsInteger);
  if (!TBCliente.Pesquisa()) throw new Error('a pesquisa não escolheu');
  r.push(DSCliente.DataSet.FieldByName('NOME').AsString, edNome.Text, cbCidade.Text);
  if (!TBCliente.PosicionaTB('CODIGO = 1')) throw new Error('não posicionou');
  TBCliente.Editar();
  edNome.Text = 'Ana Maria'; edNome.Exit();
  TBCliente.FieldByName('COD_CIDADE').AsInteger = 20;
  TBCliente.FieldByName('LIMITE').AsFloat = 1500.5;
  TBCliente.Grava();
  r.push(TBCliente.State, cbCidade.Text, LinhaAtual(TBCliente).NOME, TBCliente.Contar());
  INIGravaStringBanco('SCRIPT', 'ULTIMO', TBCliente.FieldByName('NOME').AsString, XConexao);
  r.push(INILeStringBanco('SCRIPT', 'ULTIMO', '-', XConexao), Alltrim('  x  '),
         FusoHorarioEstado('SP', 0), TipoBancoString(XConexao) !== '');
  return r.join('|');
}

function Falha() {
  TBCliente.Editar();
  TBCliente.FieldByName('NOME').AsString = 'Nunca gravado';
  TBCliente.FieldByName('NAO_EXISTE').AsString = 'x';
}
)";

// A screen that comes with its own script: the screen's life runs it on the screen's own
// objects and the company table.
const char* const scriptDoCiclo = R"(
function ExecutaScritp(TBEmpresa, TipoExecucao, NomeRegraValidar) {
  cTexto = cTexto + TipoExecucao + NomeRegraValidar;
  if (TipoExecucao == 1) {
    TBCliente.Connection = XConexao; TBCliente.TableName = 'TCLIENTE';
    TBCliente.IndexFieldNames = 'COD_EMPRESA;CODIGO'; TBCliente._TabelaVaziaPrimeiraExecucao = false;
    TBCliente.Open();
    DSCliente.DataSet = TBCliente;
    edNome.DataSource = DSCliente; edNome.DataField = 'NOME';
  } else if (TipoExecucao == 0) {
    TBCliente.PosicionaTB('CODIGO = ' + TBEmpresa.FieldByName('CODIGO').AsInteger);
    FMClientes.Caption = TBEmpresa.FieldByName('NOME').AsString + ' - ' + edNome.Text;
    cValor1 = LimpaFormatacaoRichEdit(DSCliente, 'NOME');
    CriaQEPControle(FMClientes, DSCliente, 'LIMITE', pnlExtra, 5, 10);
  } else {
    TBCliente.Editar();
    TBCliente.FieldByName('NOME').AsString = edNome.Text + ' (visto)';
    TBCliente.Grava();
  }
}
)";

// The members are destroyed in reverse order: the screen goes first, then the hook is taken out,
// and only then does the recorder it pointed to disappear.
class ScriptScreen : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // The scripts read this global by name, for instance to store and read back an INI value,
        // so it is set before any of them runs.
        XConexao = &conexao();
        // From here on a search started by a script reaches the recorder, where a test decides
        // what the user picks, and no real window opens.
        janelasInstaladas = janelasPesquisaHook().install(&janelas);
        execute("INSERT INTO TCIDADE (CODIGO, NOME, UF) VALUES (10, 'Recife', 'PE')");
        execute("INSERT INTO TCIDADE (CODIGO, NOME, UF) VALUES (20, 'Natal', 'RN')");
        // Each text fills in code, name and city after the fixed company 1: Ana and Bruno live in
        // Recife (10), Carla in Natal (20).
        for (const char* linha : {"1, 'Ana', 10", "2, 'Bruno', 10", "3, 'Carla', 20"})
            execute(QStringLiteral("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME, COD_CIDADE) "
                                   "VALUES (1, %1)")
                        .arg(QLatin1String(linha)));
        // The libraries and components are registered before the source runs, so that its names
        // resolve. Execute then defines the functions, and only after that can CallFunction find
        // Prepara.
        tela.RegistraLibaryScript(tela.Scripter());
        tela.RegistraComponenteScript(tela.Scripter());
        tela.Scripter().AddObject("Conexao", &conexao());
        tela.Scripter().SetSourceCode(QString::fromUtf8(scriptDaTela));
        tela.Scripter().Execute();
        // The connection is passed as a QObject pointer so that the script receives an object it
        // can assign to the tables' Connection.
        tela.Scripter().CallFunction("Prepara", {QVariant::fromValue<QObject*>(&conexao())});
    }

    testsupport::RecordingSearchWindows janelas;
    platform::Hook<TJanelasPesquisa*>::Installation janelasInstaladas;
    TFMClientesScript tela;
};

TEST_P(ScriptScreen, AScriptDrivesTheScreenThroughTheLibraries)
{
    // The user picks customer 2 in the search window.
    janelas.usuario = [](TTB& t) { return t.locate("CODIGO", 2); };
    // In order: the last record gives "Carla|3"; the search picks customer 2, giving
    // "Bruno|Bruno|Recife"; customer 1 after saving gives "dsBrowse|Natal|Ana Maria|3", the 3
    // being the row count; then come the stored INI value, the trimmed "x", the offset for SP and
    // the check that the database type has a name.
    const QString resultado = tela.Scripter().CallFunction("Trabalha").toString();
    EXPECT_EQ(resultado,
              "Carla|3|Bruno|Bruno|Recife|dsBrowse|Natal|Ana Maria|3|Ana Maria|x|-03:00|true")
        << resultado.toStdString();
    ASSERT_EQ(janelas.vistos.size(), 1);
    // Read back by query, so the values must have been posted and not just be held in the dataset.
    EXPECT_EQ(scalar("SELECT NOME FROM TCLIENTE WHERE CODIGO = 1").toString(), "Ana Maria");
    EXPECT_EQ(scalar("SELECT COD_CIDADE FROM TCLIENTE WHERE CODIGO = 1").toInt(), 20);
    EXPECT_DOUBLE_EQ(scalar("SELECT LIMITE FROM TCLIENTE WHERE CODIGO = 1").toDouble(), 1500.5);
    EXPECT_EQ(tela.findChild<TTBEdit*>("edNome")->text(), "Ana Maria");
    tela.show();
    // The engine is part of the image name, so the run on one engine does not overwrite the
    // picture of another.
    tbtest::salvaImagem(tela, QStringLiteral("script_tela_clientes_") +
                                  QString::fromStdString(tabletest::engineName({GetParam(), 0})));
}

TEST_P(ScriptScreen, AFailingScriptGetsAnErrorNamingWhatFailedAndLeavesNoHalfEdit)
{
    // This routine reports the failure through the presenter and returns false, whereas
    // CallFunction, used in the next test, throws a ScriptError.
    EXPECT_FALSE(ExecutaFuncaoScript(tela.Scripter(), "Falha"));
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTituloJanela, "Erro no script");
    EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.contains("NAO_EXISTE"))
        << presenter.shown[0].dialogo.pTexto.toStdString();
    auto* cliente = tela.findChild<TTBComponente*>("TBCliente");
    ASSERT_NE(cliente, nullptr);
    // Falha had already changed the name when it failed. The table being back in browse with "Ana"
    // shows that the edit was cancelled and not posted.
    EXPECT_EQ(cliente->state(), platform::DataSetState::Browse);
    EXPECT_EQ(cliente->fieldByName("NOME").asString(), "Ana");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCLIENTE WHERE NOME = 'Nunca gravado'").toInt(), 0);
}

TEST_P(ScriptScreen, AnEditAFailingScriptStartedIsCancelledWhicheverWayItStarted)
{
    // Each script leaves the customer in edit with a new name, then fails with the state
    // it left the table in.
    const struct {
        const char* caminho;
        const char* script;
        // The state the script itself sees just before failing. It proves that an edit really was
        // open, without which the checks after the failure would pass for nothing.
        const char* estado;
    } casos[] = {
        {"the data source",
         "DSCliente.AutoEdit = true; DSCliente.Edit(); TBCliente.FieldByName('NOME').AsString = "
         "'Meio';",
         "dsEdit"},
        {"the dataset", "TBCliente.Edit(); TBCliente.FieldByName('NOME').AsString = 'Meio';",
         "dsEdit"},
        {"the table", "TBCliente.Editar(); TBCliente.FieldByName('NOME').AsString = 'Meio';",
         "dsEdit"},
        {"the data source's field",
         "DSCliente.DataSet.Edit(); "
         "DSCliente.DataSet.FieldByName('NOME').AsString = 'Meio';",
         "dsEdit"},
        {"a control",
         "navCliente.BtnClick(nbEdit); TBCliente.FieldByName('NOME').AsString = 'Meio';", "dsEdit"},
        {"an insert", "TBCliente.Append(); TBCliente.FieldByName('NOME').AsString = 'Meio';",
         "dsInsert"},
    };
    auto* cliente = tela.findChild<TTBComponente*>("TBCliente");
    ASSERT_NE(cliente, nullptr);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caminho);
        // Each case starts from Ana, so the checks below can also tell that cancelling returns to
        // the record the script left, even after an insert.
        ASSERT_TRUE(cliente->locate("CODIGO", 1));
        // Every case defines the same function name again, and the new source has to be executed
        // before the call, or the call would not run this case's text.
        tela.Scripter().SetSourceCode(
            QStringLiteral("function Caso() { %1 throw new Error(TBCliente.State); }")
                .arg(QLatin1String(caso.script)));
        tela.Scripter().Execute();
        try {
            tela.Scripter().CallFunction("Caso");
            ADD_FAILURE() << "the script did not fail";
        } catch (const ScriptError& e) {
            // The message must equal the state exactly, so the error has to carry the text the
            // script threw with nothing added.
            EXPECT_EQ(e.message(), caso.estado);
        }
        EXPECT_EQ(cliente->state(), platform::DataSetState::Browse);
        EXPECT_EQ(cliente->fieldByName("CODIGO").asInteger(), 1);
        EXPECT_EQ(cliente->fieldByName("NOME").asString(), "Ana");
        // The bound edit must follow the cancel too, and not go on showing "Meio".
        EXPECT_EQ(tela.findChild<TTBEdit*>("edNome")->text(), "Ana");
    }
    // An edit the application had open before the script ran is left to the application.
    cliente->edit();
    // This edit is opened from C++ outside any script call, so the failing script did not start it
    // and its changes must survive.
    cliente->fieldByName("NOME").setAsString("Da aplicação");
    tela.Scripter().SetSourceCode("function Caso() { throw new Error('falhou'); }");
    tela.Scripter().Execute();
    EXPECT_THROW(tela.Scripter().CallFunction("Caso"), ScriptError);
    EXPECT_EQ(cliente->state(), platform::DataSetState::Edit);
    EXPECT_EQ(cliente->fieldByName("NOME").asString(), "Da aplicação");
    cliente->cancel();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCLIENTE WHERE NOME = 'Meio'").toInt(), 0);
}

// The company data module of a host application, with its company table open.
struct ModuloEmpresa {
    // Opens the company table and only then publishes the module and the table through the
    // globals. The screen's script receives its company through them, so an object of this type
    // has to live for as long as the screens under test should run their scripts.
    explicit ModuloEmpresa(TConnection& conexao)
    {
        auto* tabela = new TTBComponente(&modulo, "TBEmpresa");
        tabela->setConnection(&conexao);
        tabela->setTableName("TEMPRESA");
        tabela->open();
        dmEmpresa = &modulo;
        XTBEmpresa = tabela;
    }
    // Runs before the module member is destroyed, so the globals are cleared while the objects
    // they point to still exist. The table belongs to the module and goes with it.
    ~ModuloEmpresa()
    {
        dmEmpresa = nullptr;
        XTBEmpresa = nullptr;
    }
    QObject modulo;
};

// Delivers the activation directly and returns after it was handled, so a test need not wait for
// the window system, and can repeat it on a window that is already active.
void ativa(QWidget& tela)
{
    QEvent ativacao(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&tela, &ativacao);
}

TEST_P(ScriptScreen, TheScreensOwnScriptRunsThroughItsLifeOnItsObjects)
{
    execute("DELETE FROM TEMPRESA");
    // The only company left has code 2, and the script positions the customer table on the
    // company's code. That is how showing the screen leads to Bruno.
    execute("INSERT INTO TEMPRESA (CODIGO, NOME, UF) VALUES (2, 'Matriz', 'PE')");
    ModuloEmpresa empresa(conexao());
    // The script appends to this global, which keeps its value between tests, so it has to start
    // empty.
    cTexto.clear();
    TFMClientesScript outra;
    auto* extra = new QWidget(&outra);  // where the script puts a field of its own
    // The script refers to the panel by this name when it creates its field there.
    extra->setObjectName("pnlExtra");
    extra->setMinimumHeight(60);
    outra.layout()->addWidget(extra);
    // Set before AfterConstruction, since that call already runs the script for the first time,
    // with type 1. The registration calls the fixture makes for its own screen are not needed in
    // the test.
    outra.Scripter().SetSourceCode(QString::fromUtf8(scriptDoCiclo));
    outra.AfterConstruction();  // creation: the script sets the screen's table and edit up
    // The script adds the type and the rule name on each run; here the type is 1 and the rule name
    // is empty.
    EXPECT_EQ(cTexto, "1");
    outra.resize(420, 200);
    outra.show();  // showing: on the company's customer
    // Company name, then the text of the edit bound to the customer, so this also proves that the
    // binding made at creation works by the time the screen shows.
    EXPECT_EQ(outra.windowTitle(), "Matriz - Bruno");
    EXPECT_EQ(cValor1, "Bruno");
    const QList<TQEPControle*> criados = outra.findChildren<TQEPControle*>();
    ASSERT_EQ(criados.size(), 1);
    EXPECT_EQ(criados[0]->DataField(), "LIMITE");
    EXPECT_TRUE(criados[0]->isVisible());
    ativa(outra);
    // One digit per run: 1 at creation, 0 on showing and 2 on activation.
    EXPECT_TRUE(cTexto.startsWith("102")) << cTexto.toStdString();
    // The activation run adds " (visto)" to the edit's text and posts it. The edit must then show
    // the new name as well.
    EXPECT_EQ(scalar("SELECT NOME FROM TCLIENTE WHERE CODIGO = 2").toString(), "Bruno (visto)");
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_EQ(outra.findChild<TTBEdit*>("edNome")->text(), "Bruno (visto)");
    tbtest::salvaImagem(outra, QStringLiteral("script_tela_ciclo_") +
                                   QString::fromStdString(tabletest::engineName({GetParam(), 0})));
    // Without the company data module the screen runs no script.
    dmEmpresa = nullptr;
    cTexto.clear();
    // The script is still loaded and would add a 2, so the text staying empty shows that it was
    // not called.
    ativa(outra);
    EXPECT_EQ(cTexto, "");
    cTexto.clear();
}

TEST_P(ScriptScreen, AScreensFailingScriptIsReportedAndTheScreenGoesOn)
{
    ModuloEmpresa empresa(conexao());
    TFMClientesScript outra;
    // Only the run with type 0 fails, that is the one on showing. Creation and activation pass, so
    // exactly one message is expected.
    outra.Scripter().SetSourceCode(
        "function ExecutaScritp(TBEmpresa, TipoExecucao) {"
        "  if (TipoExecucao == 0) RotinaQueNaoExiste(TBEmpresa); }");
    outra.AfterConstruction();
    outra.show();
    ativa(outra);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTituloJanela, "Erro no script");
    EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.contains("RotinaQueNaoExiste"))
        << presenter.shown[0].dialogo.pTexto.toStdString();
    EXPECT_TRUE(outra.isVisible());

    // A source that does not even run is reported once, not at every event.
    TFMClientesScript quebrada;
    // The source cannot be parsed, so no run can succeed. Creation, showing and activation all
    // follow, yet the total rises only from 1 to 2.
    quebrada.Scripter().SetSourceCode("function ExecutaScritp( {");
    quebrada.AfterConstruction();
    quebrada.show();
    ativa(quebrada);
    EXPECT_EQ(presenter.shown.size(), 2);
}

TEST_P(ScriptScreen, AFailingActivationDoesNotTrapTheUserInErrorBoxes)
{
    ModuloEmpresa empresa(conexao());
    TFMClientesScript outra;
    outra.Scripter().SetSourceCode(
        "function ExecutaScritp(TBEmpresa, TipoExecucao) {"
        "  cTexto = cTexto + TipoExecucao;"
        "  if (TipoExecucao == 2) TBCliente.FieldByName('NAO_EXISTE').AsString = 'x'; }");
    cTexto.clear();
    outra.AfterConstruction();
    outra.show();
    // Closing the error box activates the screen again, as a modal box does; a few rounds
    // at most, so that a screen that keeps failing ends the test instead of recursing.
    int reativacoes = 0;
    // The recorder calls this while the error box would be open, so the activation arrives inside
    // the one that failed.
    presenter.onDialog = [&](const TDialogoMensagem&) {
        if (++reativacoes <= 3)
            ativa(outra);
    };
    // The first activation fails and is reported; the second fails in the same way and must stay
    // quiet.
    ativa(outra);
    ativa(outra);
    // Removed before the next failure, which would otherwise activate the screen from inside its
    // box again. The handler also refers to local variables of this test.
    presenter.onDialog = nullptr;
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.contains("NAO_EXISTE"))
        << presenter.shown[0].dialogo.pTexto.toStdString();
    // Each activation still runs the script: only the report is not repeated.
    EXPECT_EQ(cTexto, "1022");
    cTexto.clear();

    // A new source is reported again.
    outra.Scripter().SetSourceCode(
        "function ExecutaScritp(TBEmpresa, TipoExecucao) { throw new Error('outra falha'); }");
    // The earlier failure was silenced for the old source only; replacing the source makes the
    // next failure count as new.
    ativa(outra);
    ASSERT_EQ(presenter.shown.size(), 2);
    EXPECT_TRUE(presenter.shown[1].dialogo.pTexto.contains("outra falha"));
}

// Gives the parameterised tests above their engines; GoogleTest runs none of them without an
// instantiation.
INSTANTIATE_ON_TABLE_ENGINES(ScriptScreen);

}  // namespace
