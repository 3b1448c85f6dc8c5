/*
 * Keeps one Firebird database, with the TCONTROLE table added to its dictionary, and gives each
 * test an emptied set of tables and known library globals. SetUp clears the data and the hooks. A
 * test then calls abreControle to insert and open one record, and controle to put bound controls
 * in a shared window. That order matters, because controle binds to the data source abreControle
 * makes. SQL given to execute and scalar goes straight to the database object, while the tables
 * read through the shared connection. TearDown takes the objects down from the window to the table
 * and puts the hooks back.
 */
#include "tests/framework/ui/controls/ControlFixture.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/library/Globals.h"
#include "tests/support/framework/ApplicationDatabase.h"
#include "tests/support/widgets/WindowLayout.h"

namespace controltest {
namespace {

using testsupport::DictionaryField;
using testsupport::DictionaryTable;
using testsupport::TestDatabase;

// A field of every control type the dictionary knows, and the settings each one reads.
DictionaryTable tabelaDeControles()
{
    // The field names here are what the tests pass to controle, so renaming one breaks the tests
    // that bind to it. A member left out of an entry keeps the default DictionaryField gives it.
    DictionaryTable t{QStringLiteral("TCONTROLE")};
    t.description = QStringLiteral("Controles");
    // Control properties are positional and separated by bars, so an empty part must keep its bar.
    // For COD_CIDADE they give the searched table, the map of bound field to found field, the
    // search name, an empty part and the fields that filter the rows. For a lookup they begin with
    // the shown field, the query and the map, then the search table, search name and filter.
    // CIDADE_EXTRA goes on to image 7 and a button hint. Maps are written here both with commas
    // and with semicolons.
    t.fields = {
        {.name = QStringLiteral("COD_EMPRESA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("CODIGO"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("NOME"),
         .size = 60,
         .description = QStringLiteral("Nome completo"),
         .hint = QStringLiteral("Nome como no documento"),
         .abbreviation = QStringLiteral("Nome")},
        {.name = QStringLiteral("ATIVO"),
         .size = 1,
         .control = QStringLiteral("CHECKBOX"),
         .description = QStringLiteral("Ativo"),
         .controlProperties = QStringLiteral("S;N"),
         .abbreviation = QStringLiteral("At.")},
        {.name = QStringLiteral("BLOQUEADO"),
         .size = 1,
         .control = QStringLiteral("checkbox"),
         .description = QStringLiteral("Bloqueado"),
         .controlProperties = QStringLiteral("S;N"),
         .abbreviation = QStringLiteral("Bl.")},
        {.name = QStringLiteral("QTDE"),
         .type = QStringLiteral("ftInteger"),
         .control = QStringLiteral("SPINEDIT")},
        {.name = QStringLiteral("SITUACAO"),
         .size = 1,
         .control = QStringLiteral("Lista"),
         .listValues = {{QStringLiteral("Ativo"), QStringLiteral("A")},
                        {QStringLiteral("Inativo"), QStringLiteral("I")}}},
        {.name = QStringLiteral("COD_CIDADE"),
         .type = QStringLiteral("ftInteger"),
         .control = QStringLiteral("PESQUISA"),
         .description = QStringLiteral("Cidade"),
         .controlProperties =
             QStringLiteral("TCIDADE|COD_CIDADE=CODIGO;NOME_CIDADE=NOME|CIDADES||UF=UF")},
        {.name = QStringLiteral("NOME_CIDADE"),
         .size = 60,
         .control = QStringLiteral("LOOKUPCOMBOBOX"),
         .description = QStringLiteral("Cidade (lista)"),
         .controlProperties =
             QStringLiteral("NOME|select CODIGO, NOME from TCIDADE where UF = :UF and CODIGO > "
                            ":COD_EMPRESA order by NOME|COD_CIDADE=CODIGO, NOME_CIDADE=NOME")},
        {.name = QStringLiteral("CIDADE_EXTRA"),
         .size = 60,
         .control = QStringLiteral("LOOKUPCOMBOBOX"),
         .controlProperties =
             QStringLiteral("NOME|select CODIGO, NOME from TCIDADE order by NOME|COD_CIDADE=CODIGO;"
                            "CIDADE_EXTRA=NOME|TCIDADE|CIDADES|UF = 'SP'||Sim|7|Cadastrar cidade")},
        {.name = QStringLiteral("CIDADE_CURTA"),
         .size = 60,
         .control = QStringLiteral("LOOKUPCOMBOBOX"),
         .controlProperties =
             QStringLiteral("NOME|select NOME from TCIDADE|CIDADE_CURTA=NOME||CIDADES")},
        {.name = QStringLiteral("CIDADE_TIPADA"),
         .size = 60,
         .control = QStringLiteral("LOOKUPCOMBOBOX"),
         .controlProperties = QStringLiteral(
             "NOME|select CODIGO, NOME from TCIDADE|COD_CIDADE=CODIGO|TCIDADE|CIDADES||"
             "tpFornecedor")},
        {.name = QStringLiteral("CIDADE_MESTRE"),
         .size = 60,
         .control = QStringLiteral("LOOKUPCOMBOBOX"),
         .controlProperties = QStringLiteral(
             "NOME|select CODIGO, NOME from TCIDADE where CODIGO = :MASTERSOURCE_CODIGO|"
             "COD_CIDADE=CODIGO")},
        {.name = QStringLiteral("LOOKUP_RUIM"),
         .size = 60,
         .control = QStringLiteral("LOOKUPCOMBOBOX"),
         .controlProperties = QStringLiteral("NOME||COD_CIDADE=CODIGO")},
        {.name = QStringLiteral("UF"), .size = 2},
        {.name = QStringLiteral("DATA"),
         .type = QStringLiteral("ftDate"),
         .control = QStringLiteral("DATA")},
        {.name = QStringLiteral("DATAHORA"),
         .type = QStringLiteral("ftDateTime"),
         .control = QStringLiteral("DATAHORA")},
        {.name = QStringLiteral("HORA"),
         .type = QStringLiteral("ftDateTime"),
         .control = QStringLiteral("HORA")},
        {.name = QStringLiteral("OBS"),
         .type = QStringLiteral("ftMemo"),
         .control = QStringLiteral("MEMO")},
        {.name = QStringLiteral("TEXTO"),
         .type = QStringLiteral("ftMemo"),
         .control = QStringLiteral("RTF")},
        {.name = QStringLiteral("FOTO"),
         .type = QStringLiteral("ftBlob"),
         .control = QStringLiteral("IMAGEM"),
         .controlProperties = QStringLiteral("ifmFit")},
        {.name = QStringLiteral("VALOR"), .type = QStringLiteral("ftCurrency")},
        {.name = QStringLiteral("PRECO"),
         .type = QStringLiteral("ftFloat"),
         .description = QStringLiteral("Preço"),
         .decimalPrecision = 3},
        {.name = QStringLiteral("NUMERO"), .type = QStringLiteral("ftInteger")},
        {.name = QStringLiteral("ESTRANHO"), .size = 10, .control = QStringLiteral("SLIDER")},
        {.name = QStringLiteral("FIXO"), .size = 10, .readOnly = true},
    };
    return t;
}

// Every helper reaches the database through this function, so they share one instance. The
// callback adds TCONTROLE to the dictionary.
testsupport::ApplicationDatabase& banco()
{
    return testsupport::applicationDatabase(
        TestDatabase::Engine::Firebird, QStringLiteral("FB"),
        [](testsupport::DictionaryDatabase& d) { d.addTable(tabelaDeControles()); });
}

}  // namespace

// A class that overrides this must call it first, since it empties the tables and resets the hooks
// that the derived set-up fills again.
void ControlTest::SetUp()
{
    testsupport::ApplicationDatabase& b = banco();
    // The connection outlives a test, so one that ended in the middle of a transaction would leave
    // its pending changes to the next. They are dropped before the tables are emptied.
    if (b.connection->InTransaction())
        b.connection->Rollback();
    for (const char* t : {"TCIDADE", "TCONTROLE", "TGENERAT", "TLOG_SISTEMA"})
        b.db->execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // The global is a plain pointer and the database object goes on owning the connection. Tests
    // may set it to null, because it is assigned again here before the next one.
    zol::XConexao = b.connection.get();
    zol::XTBEmpresa = nullptr;
    // The same company number as in the key of the record abreControle inserts.
    zol::XCodEmpresa = 1;
    zol::XSkin.clear();
    // With no search windows and an empty RTF handler installed, a test that needs either has to
    // install its own. The returned installations are kept so that TearDown can undo them.
    semJanelas_ = zol::janelasPesquisaHook().install(nullptr);
    semEditorRTF_ = zol::editorRTFHook().install({});
}

void ControlTest::TearDown()
{
    // The window goes first because its controls are bound to the data source, and the source goes
    // before the table it was built over. Reversing the order would leave bound controls pointing
    // at destroyed objects.
    janela.reset();
    ds.reset();
    tb.reset();
    zol::XConexao = nullptr;
    zol::XSkin.clear();
    // Undone in the reverse order of SetUp.
    semEditorRTF_.restore();
    semJanelas_.restore();
}

zol::TConnection& ControlTest::conexao()
{
    return *banco().connection;
}

// The table comes back closed, so the caller can still set its flags and index before opening it.
// Without a component name it is called TB plus the table name, so TCONTROLE gives TBTCONTROLE.
std::unique_ptr<zol::TTB> ControlTest::tabela(const QString& nome, const QString& componente)
{
    auto t =
        std::make_unique<zol::TTB>(componente.isEmpty() ? QStringLiteral("TB") + nome : componente);
    t->setConnection(&conexao());
    t->setTableName(nome);
    return t;
}

// Call it once in a test, before controle. A second call would insert the key (1, 1) again.
void ControlTest::abreControle()
{
    execute(
        QStringLiteral("INSERT INTO TCONTROLE (COD_EMPRESA, CODIGO, NOME, ATIVO, UF) VALUES (1, 1, "
                       "'Primeiro', 'N', 'SP')"));
    tb = tabela(QStringLiteral("TCONTROLE"));
    // Cleared before the opening, because the tests read the inserted row as the current record
    // straight afterwards.
    tb->_TabelaVaziaPrimeiraExecucao = false;
    tb->open();
    ds = std::make_unique<platform::DataSource>(tb.get());
}

void ControlTest::execute(const QString& sql) const
{
    banco().db->execute(sql);
}

QVariant ControlTest::scalar(const QString& select) const
{
    return banco().db->scalar(select);
}

// The returned control belongs to its parent widget, so a test must not delete it. Calls without a
// parent add to the same window, which lets a test create a second control for the focus to move
// to.
zol::TQEPControle* ControlTest::controle(const QString& campo, QWidget* pai)
{
    if (!pai) {
        if (!janela) {
            janela = std::make_unique<QWidget>();
            janela->setObjectName(QStringLiteral("FMTeste"));
            janela->resize(420, 480);
            // The layout installs itself on the window given to its constructor, which is why the
            // pointer is not kept.
            new QVBoxLayout(janela.get());
        }
        pai = janela.get();
    }
    auto* c = new zol::TQEPControle(pai);
    // Named before it is bound, as a message raised during binding carries this name in its title,
    // for example QEPControle CtrlLOOKUP_RUIM.
    c->setObjectName(QStringLiteral("Ctrl") + campo);
    if (pai->layout())
        pai->layout()->addWidget(c);
    c->setDataField(campo);
    c->setDataSource(ds.get());
    pai->window()->show();
    // Qt leaves a child added to a window that is already visible hidden until it is shown itself,
    // which is the case from the second control on.
    c->show();
    return c;
}

// Returns true as soon as the condition holds and false after 1000 ms, so a caller has to check
// the result. It cannot prove that something does not happen; tests for that wait a fixed time
// instead.
bool ControlTest::espera(const std::function<bool()>& feito)
{
    return QTest::qWaitFor(feito, 1000);
}

std::pair<QString, QString> ControlTest::ultimaMensagem() const
{
    // Without this test, last() would be called on an empty list, which Qt does not allow.
    if (presenter.shown.isEmpty())
        return {};
    const zol::TDialogoMensagem& d = presenter.shown.last().dialogo;
    return {d.pTituloJanela, d.pTexto};
}

void ControlTest::salvaTela(QWidget& tela, const QString& nome)
{
    testsupport::saveScreenshot(tela, nome);
}

}  // namespace controltest
