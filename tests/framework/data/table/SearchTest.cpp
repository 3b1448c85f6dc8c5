// Aggregates under the table's conditions, and the search entry points through the
// windows the user interface registers.

#include <QObject>

#include "framework/data/table/SearchWindows.h"
#include "framework/library/Exception.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/RecordingSearchWindows.h"
#include "tests/support/framework/TableFixture.h"

using namespace zol;
using tabletest::coluna;
using tabletest::TableTest;

namespace {

using Aggregates = TableTest;

TEST_P(Aggregates, OverNoRows)
{
    auto tb = tabela("TCLIENTE");
    // The table is not opened in this test: the aggregates give their results without it.
    const QVariant soma = tb->Soma("LIMITE");
    // The type is checked on its own because an integer 0 would also pass the comparison below.
    EXPECT_EQ(soma.typeId(), QMetaType::Double);
    EXPECT_EQ(soma.toDouble(), 0.0);
    // SQL gives NULL for a maximum or minimum over no rows. Here callers get 0 instead and need no
    // test for null.
    EXPECT_EQ(tb->Maximo("CODIGO"), QVariant(0));
    EXPECT_EQ(tb->Minimo("CODIGO"), QVariant(0));
    EXPECT_EQ(tb->Contar(), 0);
}

TEST_P(Aggregates, WhichConditionsEachOneTakes)
{
    for (const char* linha : {"1, 1, 'Ana', 100", "1, 2, 'Bia', 50", "1, 3, 'Caio', 25"})
        execute(
            QStringLiteral("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME, LIMITE) VALUES (%1)")
                .arg(linha));
    auto tb = tabela("TCLIENTE");
    // The filter leaves Bia (50) and Caio (25) and takes out Ana (100). Each figure below tells
    // whether it was applied.
    tb->setFilter("LIMITE < 100");
    tb->setFiltered(true);
    tb->open();

    EXPECT_DOUBLE_EQ(tb->Soma("LIMITE").toDouble(), 175.0)
        << "the sum leaves the conditions out by default";
    // For Soma, true brings the conditions in: 50 + 25 = 75, against 100 + 50 + 25 = 175 without
    // them.
    EXPECT_DOUBLE_EQ(tb->Soma("LIMITE", QString(), true).toDouble(), 75.0);
    EXPECT_EQ(tb->Maximo("CODIGO").toInt(), 3);
    EXPECT_EQ(tb->Maximo("LIMITE").toInt(), 50);
    // For Maximo the last argument works the other way round from Soma: the conditions apply by
    // default, giving 50, and true leaves them out, giving 100. Contar follows Maximo, with 2 and
    // then 3.
    EXPECT_EQ(tb->Maximo("LIMITE", QString(), true).toInt(), 100);
    EXPECT_EQ(tb->Minimo("CODIGO", "CODIGO > 2").toInt(), 3);
    EXPECT_EQ(tb->Contar(), 2);
    EXPECT_EQ(tb->Contar(QString(), true), 3);
    EXPECT_EQ(tb->Contar("NOME like 'B%'"), 1);
    try {
        // An expression the database refuses must come out as an exception that names the field,
        // not as a 0 that would look like an empty result.
        tb->Soma("NAO_EXISTE");
        FAIL() << "an invalid expression reached no one";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("NAO_EXISTE", Qt::CaseInsensitive))
            << e.what();
    }
}

INSTANTIATE_ON_TABLE_ENGINES(Aggregates);

// ---------------------------------------------------------------- search

class Search : public TableTest {
protected:
    // Prepares two companies that share code 1, so a record is known only by its full key, and
    // registers the recording windows in place of real ones.
    void SetUp() override
    {
        TableTest::SetUp();
        for (const char* linha : {"1, 1, 'Ana'", "1, 2, 'Bia'", "2, 1, 'Caio'"})
            execute(QStringLiteral("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME) VALUES (%1)")
                        .arg(linha));
        // A second table, open with all its rows, serves as the list the recorded window chooses
        // from. The table under test stays separate from it.
        escolhas = tabela("TCLIENTE", "TBEscolhas");
        escolhas->_TabelaVaziaPrimeiraExecucao = false;
        escolhas->setIndexFieldNames("COD_EMPRESA;CODIGO");
        escolhas->open();
        janelas.escolhas = escolhas.get();
        instaladas = janelasPesquisaHook().install(&janelas);
    }
    void TearDown() override
    {
        // The order matters: the hook first lets go of the windows, then the table they point to
        // is freed, and only then does the base fixture close down.
        instaladas.restore();
        escolhas.reset();
        TableTest::TearDown();
    }

    testsupport::RecordingSearchWindows janelas;
    platform::Hook<TJanelasPesquisa*>::Installation instaladas;
    std::unique_ptr<TTB> escolhas;
};

TEST_P(Search, ChosenRecordBecomesTheTablesCondition)
{
    auto tb = tabela("TCLIENTE", "TBClientes");
    tb->setIndexFieldNames("COD_EMPRESA;CODIGO");
    tb->UserCaption1 = "Novo";
    QObject botao;
    QObject* clicado = nullptr;
    tb->UserButtom1 = [&](QObject* sender, platform::DataSet* lookup) {
        clicado = sender;
        EXPECT_EQ(lookup, nullptr);
    };
    // Plays the user choosing Caio, whose key is 2;1. His code is the same as Ana's, so the table
    // must take the company from the chosen record as well.
    janelas.usuario = [](TTB& t) { return t.locate("NOME", "Caio"); };
    EXPECT_TRUE(tb->Pesquisa("clientes", 1));
    EXPECT_EQ(coluna(*tb, "NOME"), QStringList({"Caio"}));
    EXPECT_TRUE(tb->XverificaPesquisa);
    ASSERT_EQ(janelas.vistos.size(), 1);
    const TParametrosPesquisa& p = janelas.vistos[0];
    // The name was given in lower case and reaches the window in capitals.
    EXPECT_EQ(p.nomePesquisa, "CLIENTES");
    EXPECT_EQ(p.tabela, "TCLIENTE");
    EXPECT_EQ(p.codEmpresa, QVariant(1));
    EXPECT_EQ(p.captionBotao1, "Novo");
    EXPECT_EQ(p.conexaoConsultas, &conexao());
    // Pressing the window's button must reach the handler set on the table, with the same sender
    // and without a lookup table.
    p.cliqueBotao1(&botao);
    EXPECT_EQ(clicado, &botao);
    EXPECT_EQ(tb->_Filtro2, " ") << "the table was not filtered before";

    // After a search the next maximum ignores Filtered, once.
    EXPECT_EQ(tb->Maximo("CODIGO").toInt(), 2);
    EXPECT_FALSE(tb->XverificaPesquisa);
    EXPECT_EQ(tb->Maximo("CODIGO").toInt(), 1);
}

// The window runs the second condition in a statement of its own: it gets the values of the
// placeholders that condition names, and only those.
TEST_P(Search, TheSecondConditionTravelsWithItsValues)
{
    auto tb = tabela("TCLIENTE");
    // The returned text is a placeholder to be put into a condition, while the value is kept apart
    // from it.
    const QString nome = tb->ParametroCondicao("Ana");
    // This placeholder belongs to the main filter. Its value 7 must not appear among the values
    // that travel with the second condition.
    tb->setFilter("CODIGO <> " + tb->ParametroCondicao(7));
    tb->_Filtro2 = "NOME <> " + nome;
    janelas.usuario = [](TTB&) { return false; };
    tb->Pesquisa();
    ASSERT_EQ(janelas.vistos.size(), 1);
    EXPECT_EQ(janelas.vistos[0].filtro2, "NOME <> " + nome);
    // The values are listed under the placeholder's name without its first character, hence
    // mid(1).
    EXPECT_EQ(janelas.vistos[0].valoresFiltro2,
              TValoresCondicao({{nome.mid(1), QVariant(QStringLiteral("Ana"))}}));
}

TEST_P(Search, CancelledSearchGoesBackToTheRecordBefore)
{
    auto tb = tabela("TCLIENTE");
    tb->setIndexFieldNames("COD_EMPRESA;CODIGO");
    tb->open();
    tb->Posiciona("1;2");
    janelas.usuario = [](TTB&) { return false; };
    // The table stood on 1;2 before the search, and a cancelled search has to bring that record
    // back.
    EXPECT_FALSE(tb->Pesquisa());
    EXPECT_EQ(coluna(*tb, "NOME"), QStringList({"Bia"}));

    auto vazia = tabela("TCLIENTE");
    vazia->setIndexFieldNames("COD_EMPRESA;CODIGO");
    // This table was never opened, so there is no record to return to. It is left open and empty,
    // as no client has a key of zeros.
    EXPECT_FALSE(vazia->Pesquisa());
    EXPECT_TRUE(vazia->active());
    EXPECT_TRUE(vazia->isEmpty()) << "empty index fields are taken as 0";
}

TEST_P(Search, ASearchComponentPicksTheKey)
{
    testsupport::RecordingSearchComponent componente;
    QObject outro;
    testsupport::RecordingSearchComponent semTela;  // as the base search component is
    semTela.tipoTela = -1;
    auto tb = tabela("TCLIENTE");
    tb->set_Pesquisa(&outro);
    EXPECT_EQ(tb->_Pesquisa(), nullptr) << "only a search component is kept";
    tb->set_Pesquisa(&semTela);
    EXPECT_EQ(tb->_Pesquisa(), nullptr) << "only a search with a choice of screen is kept";
    // A refused component is left untouched: it does not receive the connection that an accepted
    // one gets.
    EXPECT_EQ(semTela.conexao, nullptr);
    tb->set_Pesquisa(&componente);
    EXPECT_EQ(tb->_Pesquisa(), &componente);
    EXPECT_EQ(componente.conexao, &conexao());

    // The component has no key to give yet, which counts as nothing chosen.
    EXPECT_FALSE(tb->Pesquisa("nada"));
    // A key carries both its separate values and their joined text.
    componente.chave = {{2, 1}, "2;1"};
    EXPECT_TRUE(tb->Pesquisa("clientes"));
    EXPECT_EQ(coluna(*tb, "NOME"), QStringList({"Caio"}));
    EXPECT_EQ(componente.nomes, QStringList({"nada", "clientes"}));
    // With a component set, the registered windows are not used at all.
    EXPECT_TRUE(janelas.vistos.isEmpty());
    // Each of the two searches makes one normalize and one restore, including the one that chose
    // nothing.
    EXPECT_EQ(presenter.calls, QStringList({"normalize", "restore", "normalize", "restore"}));
}

// A search component hands the chosen key back as its values: a key value that holds ";"
// or reads "null" is one value, and the table stands on the record that was chosen.
TEST_P(Search, AChosenKeyTravelsAsItsValues)
{
    for (const char* nome : {"A", "A;B", "null"})
        execute(QStringLiteral("INSERT INTO TCONTATO (COD_EMPRESA, NOME, FONE) VALUES (1, '%1', "
                               "'1')")
                    .arg(QLatin1String(nome)));
    auto lista = tabela("TCONTATO");
    lista->_TabelaVaziaPrimeiraExecucao = false;
    lista->open();
    testsupport::RecordingSearchComponent componente;
    auto tb = tabela("TCONTATO");
    tb->set_Pesquisa(&componente);
    for (const char* nome : {"A;B", "null"}) {
        SCOPED_TRACE(nome);
        ASSERT_TRUE(lista->locate("NOME", QString::fromLatin1(nome)));
        componente.chave = TChavePesquisa::doRegistro(true, *lista);
        EXPECT_EQ(componente.chave.valores, QVariantList({1, QString::fromLatin1(nome)}));
        // As a text the key is ambiguous: "1;A;B" looks like three parts and "1;null" like an
        // empty name. The table can stand on the right record only by using the values.
        EXPECT_EQ(componente.chave.texto, QStringLiteral("1;") + QLatin1String(nome));
        EXPECT_TRUE(tb->Pesquisa("contatos"));
        EXPECT_EQ(coluna(*tb, "NOME"), QStringList({nome}));
    }
    // With false no key is taken, even though the list stands on a record.
    EXPECT_FALSE(TChavePesquisa::doRegistro(false, *lista).escolhida());
}

TEST_P(Search, AdvancedSearchOnlyWhereTableAndModuleAllowIt)
{
    auto cliente = tabela("TCLIENTE");
    EXPECT_TRUE(cliente->PossuiPesquisaAvancada());
    EXPECT_TRUE(cliente->PesquisaAvancada("minha visão"));
    // A view chosen in the advanced search leaves this flag set on the table.
    EXPECT_TRUE(cliente->FRecarregaVisao);
    EXPECT_EQ(janelas.visoes, QStringList({"minha visão"}));

    auto pedido = tabela("TPEDIDO");
    EXPECT_FALSE(pedido->PossuiPesquisaAvancada()) << "module VEN does not allow it";
    EXPECT_FALSE(pedido->PesquisaAvancada());
    // Still the one view from the client table: the refused search opened no window.
    EXPECT_EQ(janelas.visoes.size(), 1);
    // The quotes in this name must not change the question put to the database and turn the answer
    // into true.
    EXPECT_FALSE(pedido->PossuiPesquisaAvancada("x' or '1'='1"));
}

TEST_P(Search, WithoutTheWindowsTheSearchSaysSo)
{
    // The fixture has already registered its windows, so null is installed over them for this
    // test. The search then throws, because a plain false would look like a cancelled search.
    const auto nenhuma = janelasPesquisaHook().install(nullptr);
    auto tb = tabela("TCLIENTE");
    EXPECT_THROW(tb->Pesquisa(), Exception);
}

// This file holds two suites, and each needs its own instantiation.
INSTANTIATE_ON_TABLE_ENGINES(Search);

}  // namespace
