/*
 * Prepares a Firebird database and the global state that tests of data-aware controls need.
 * tabelasDosControles() describes the product and classification tables, banco() has them added to
 * the sample application, and the TBTest methods all work on that one shared database. SetUp()
 * empties the tables and installs the hooks, TearDown() takes the hooks off, and `globals_` lives
 * until the fixture object is destroyed. The free functions at the end simulate focus changes and
 * take screenshots.
 */
#include "tests/support/framework/ui/TBFixture.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QWidget>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/library/Globals.h"
#include "framework/ui/dataaware/TBSupport.h"
#include "tests/support/framework/ApplicationDatabase.h"
#include "tests/support/widgets/WindowLayout.h"

namespace tbtest {
namespace {

using testsupport::DictionaryField;
using testsupport::DictionaryTable;

// Covers plain integer fields; one that needs more, such as an increment or a mask, is written out
// as a full DictionaryField.
DictionaryField inteiro(const char* nome, bool chave = false)
{
    return {.name = QString::fromLatin1(nome), .type = QStringLiteral("ftInteger"), .key = chave};
}

// Sets no type, so the field relies on the default type of DictionaryField.
DictionaryField texto(const char* nome, int tamanho)
{
    return {.name = QString::fromLatin1(nome), .size = tamanho};
}

QList<DictionaryTable> tabelasDosControles()
{
    DictionaryTable produto{QStringLiteral("TPRODUTO")};
    produto.fields = {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true),
                      texto("DESCRICAO", 60),       texto("CODIGO_NA_FABRICA", 20),
                      texto("REFERENCIA", 20),      inteiro("COD_FAMILIA"),
                      inteiro("COD_GRUPO")};
    // Adds COD_SUBGRUPO1 to COD_SUBGRUPO7, seven separate columns on the product.
    for (int n = 1; n <= 7; ++n)
        produto.fields << DictionaryField{.name = QStringLiteral("COD_SUBGRUPO%1").arg(n),
                                          .type = QStringLiteral("ftInteger")};
    // NOME_FAMILIA needs both links because TFAMILIA is keyed by company and code: a product with
    // COD_EMPRESA 1 and COD_FAMILIA 3 takes NOME from the family row (1, 3). With the code alone,
    // families of two companies could be confused.
    produto.fields << DictionaryField{.name = QStringLiteral("UNIDADE"),
                                      .size = 6,
                                      .mask = QStringLiteral("*!")}
                   << DictionaryField{.name = QStringLiteral("ATIVO"), .size = 1}
                   << DictionaryField{.name = QStringLiteral("CADASTRO"),
                                      .type = QStringLiteral("ftDateTime")}
                   << DictionaryField{.name = QStringLiteral("ESTOQUE"),
                                      .type = QStringLiteral("ftInteger"),
                                      .mask = QStringLiteral("###")}
                   << DictionaryField{.name = QStringLiteral("OBS"),
                                      .type = QStringLiteral("ftMemo")}
                   << DictionaryField{.name = QStringLiteral("NOME_FAMILIA"),
                                      .size = 60,
                                      .lookupTable = QStringLiteral("TFAMILIA"),
                                      .lookupReturn = QStringLiteral("NOME"),
                                      .lookupLinks = {{QStringLiteral("COD_EMPRESA"),
                                                       QStringLiteral("COD_EMPRESA")},
                                                      {QStringLiteral("COD_FAMILIA"),
                                                       QStringLiteral("CODIGO")}}}
                   << DictionaryField{.name = QStringLiteral("CUSTO"),
                                      .type = QStringLiteral("ftFloat"),
                                      .readOnly = true};

    DictionaryTable familia{QStringLiteral("TFAMILIA")};
    familia.fields = {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true), texto("NOME", 60)};
    // The family is part of the key, so group 1 can exist under several families. TFAMSUB below
    // differs: its key is company and code only, which makes a sub-group code unique across the
    // families of a company.
    DictionaryTable grupo{QStringLiteral("TFAMGRP")};
    grupo.fields = {inteiro("COD_EMPRESA", true), inteiro("COD_FAMILIA", true),
                    inteiro("CODIGO", true), texto("NOME", 60)};
    DictionaryTable sub{QStringLiteral("TFAMSUB")};
    sub.fields = {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true), inteiro("COD_FAMILIA"),
                  inteiro("COD_GRUPO"),         inteiro("COD_ANTERIOR"), inteiro("NIVEL"),
                  texto("DESCRICAO", 60),       texto("ABREVIACAO", 10), inteiro("USAR_MONTA_DESC"),
                  inteiro("EXIBE_PRI_NIVEL")};
    DictionaryTable plugin{QStringLiteral("TPLUGIN")};
    plugin.fields = {
        inteiro("COD_EMPRESA", true),
        DictionaryField{.name = QStringLiteral("CODIGO"),
                        .type = QStringLiteral("ftInteger"),
                        .key = true,
                        .increment = 1},
        texto("NOME", 60),
        DictionaryField{.name = QStringLiteral("DESCRICAO"), .type = QStringLiteral("ftMemo")},
        DictionaryField{.name = QStringLiteral("DT_ULT_MODIFICACAO"),
                        .type = QStringLiteral("ftDateTime")}};
    // The one table here with a text in its key, for controls that must not assume a numeric code.
    DictionaryTable marca{QStringLiteral("TMARCA")};
    marca.fields = {inteiro("COD_EMPRESA", true),
                    DictionaryField{.name = QStringLiteral("SIGLA"), .size = 10, .key = true},
                    texto("NOME", 60)};
    return {produto, familia, grupo, sub, plugin, marca};
}

// The callback adds what the dictionary descriptions do not cover. TFAMSUB_AUX is created by plain
// SQL, with no dictionary entry and no primary key, so the table itself accepts a repeated link.
// Company 2 is inserted here once, and TEMPRESA is left out of the deletes in SetUp(), so it
// remains for later tests.
testsupport::ApplicationDatabase& banco()
{
    return testsupport::applicationDatabase(
        testsupport::TestDatabase::Engine::Firebird, QStringLiteral("TB"),
        [](testsupport::DictionaryDatabase& d) {
            for (const DictionaryTable& t : tabelasDosControles())
                d.addTable(t);
            d.database().execute(QStringLiteral(
                "CREATE TABLE TFAMSUB_AUX (COD_EMPRESA INTEGER NOT NULL, "
                "COD_FAMILIA INTEGER NOT NULL, COD_GRUPO INTEGER NOT NULL, "
                "COD_SUBGRUPO_PAI INTEGER NOT NULL, COD_SUBGRUPO_FILHO INTEGER NOT NULL)"));
            d.database().execute(
                QStringLiteral("INSERT INTO TEMPRESA (CODIGO, NOME) VALUES (2, 'Filial')"));
        });
}

}  // namespace

// banco() has to come before globals_.emplace(). The first call loads the dictionary into the
// globals; a copy taken earlier would put back the state without it, and the following tests would
// share a connection whose dictionary is gone. The assignments to globals come after the copy for
// the same reason: they are then undone with it.
void TBTest::SetUp()
{
    testsupport::ApplicationDatabase& b = banco();
    globals_.emplace();
    if (b.connection->InTransaction())
        b.connection->Rollback();
    for (const char* t :
         {"TCIDADE", "TCLIENTE", "TPEDIDO", "TPEDIDO_ITENS", "TPRODUTO", "TFAMILIA", "TFAMGRP",
          "TFAMSUB", "TFAMSUB_AUX", "TGENERAT", "TLOG_SISTEMA", "TPLUGIN", "TMARCA"})
        b.db->execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    zol::XConexao = nullptr;
    semJanelas_ = zol::janelasPesquisaHook().install(nullptr);
    // Fixes the focus colouring to on, so that results do not depend on a setting from elsewhere.
    corDeFoco_ = zol::corDeFocoHook().install(true);
}

// Hooks come off in reverse order of installation. The globals are not touched here: `globals_` is
// destroyed with the fixture object, after this method.
void TBTest::TearDown()
{
    corDeFoco_.restore();
    semJanelas_.restore();
}

zol::TConnection& TBTest::conexao()
{
    return *banco().connection;
}

// Unlike TableTest::tabela(), this also sets _TabelaVaziaPrimeiraExecucao to false, so a test
// moved between the two fixtures may start from a different state. The table is returned unopened.
std::unique_ptr<zol::TTB> TBTest::tabela(const QString& nome, const QString& componente)
{
    auto tb = std::make_unique<zol::TTB>(componente);
    tb->setConnection(&conexao());
    tb->setTableName(nome);
    tb->_TabelaVaziaPrimeiraExecucao = false;
    return tb;
}

void TBTest::execute(const QString& sql) const
{
    banco().db->execute(sql);
}

QVariant TBTest::scalar(const QString& sql) const
{
    return banco().db->scalar(sql);
}

// Bars simply become commas: "1|7|'Porca'" gives VALUES (1, 7, 'Porca'), and NULL can be written
// as it is. There is no escape for the bar, so 'A|B' would be stored as 'A, B'. Each row needs as
// many values as `colunas` has names.
void TBTest::insere(const QString& tabela, const QString& colunas, const QStringList& linhas) const
{
    for (const QString& linha : linhas)
        execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(tabela, colunas, linha.split(QLatin1Char('|')).join(QStringLiteral(", "))));
}

// Reads the list without clearing it. The presenter is a member and GoogleTest builds a new
// fixture object for each test, so messages do not carry over.
QStringList TBTest::mensagens() const
{
    QStringList textos;
    for (const auto& m : presenter.shown)
        textos << m.dialogo.pTexto;
    return textos;
}

// Sends the event straight to the control and returns once it is handled, which is why a local
// event object is enough. The application's real focus does not move, so
// QApplication::focusWidget() stays as it was.
void entra(QWidget& controle)
{
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&controle, &e);
}

// To imitate tabbing from one control to the next, call this on the old control before entra() on
// the new one, the order in which Qt delivers the two events.
void sai(QWidget& controle)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&controle, &e);
}

void salvaImagem(QWidget& janela, const QString& nome)
{
    testsupport::saveScreenshot(janela, nome);
}

}  // namespace tbtest
