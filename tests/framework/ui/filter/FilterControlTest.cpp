// The advanced search's condition editor over a real database: fields of a table and its
// descendants from the dictionary, the select it runs, the chosen row's key, saved views.

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTreeWidget>
#include <algorithm>

#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/ui/filter/ZOLcxFilterControl.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/SearchDictionary.h"
#include "tests/support/framework/TableFixture.h"
#include "tests/support/widgets/WindowLayout.h"

using namespace zol;
using tabletest::TableTest;

namespace {

using C = FilterNode;
using Op = FilterOperator;

// Drives the search control against a database, once per engine, with sample orders made anew for
// each test. grupo builds nested conditions, joined by "and" unless ou is set; abre opens a
// control on a table, and codigos applies conditions and returns the codes found. Opening the data
// set builds the field list and the select, so the company and the result view must be set before
// it. Errors are mostly checked through the messages the shared presenter recorded, and saved
// views through the rows of TINI.
FilterNode grupo(std::initializer_list<FilterNode> itens, bool ou = false)
{
    FilterNode g = FilterNode::group(ou);
    g.children.assign(itens.begin(), itens.end());
    return g;
}

// Stands in for the result grid: it keeps the last columns it was given and counts the calls, so a
// test can tell one rebuild from several.
class VisaoGravada : public TVisaoResultadoFiltro {
public:
    void RecriaColunas(const QList<TColunaResultado>& c) override
    {
        colunas = c;
        ++vezes;
    }
    QList<TColunaResultado> colunas;
    int vezes = 0;
};

class FilterControl : public TableTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the statements after it run on its database.
        TableTest::SetUp();
        filtertest::preparaDicionario(int(GetParam()),
                                      [this](const QString& sql) { execute(sql); });
        // Saved views live in this table, so rows left by an earlier test would turn up in the
        // lists of this one.
        execute("DELETE FROM TINI");
        // With the flag off, the session of a saved view is the user's code alone. The test that
        // needs companies in it turns the flag on itself.
        execute("UPDATE TEMPRESA SET MANTER_SINC_USUARIO = 0");
        // The user is a global that the control reads for its views; the expected sessions such as
        // PESQUISA;7 depend on this value.
        XCodUsuario = 7;
        XSessaoSemEmpresa = false;
        filtertest::pedidosDeExemplo([this](const QString& sql) { execute(sql); });
    }
    void TearDown() override
    {
        // The control goes before the data set it is linked to, and both go before the base takes
        // down what they rely on.
        controle.reset();
        pesquisa.reset();
        TableTest::TearDown();
    }

    // Opens a new control on the table and replaces the previous one, so a reference from an
    // earlier call is no longer valid. Company and view are set before the data set, because
    // setDataSet already builds the select, opens it and hands the columns to the view.
    TZOLcxFilterControl& abre(const QString& tabela, int empresa = 0,
                              TVisaoResultadoFiltro* visao = nullptr)
    {
        controle = std::make_unique<TZOLcxFilterControl>();
        controle->setCodEmpresa(empresa);
        controle->setLinkComponent(visao);
        // The parameter hides the fixture's method of the same name, hence the this.
        pesquisa = this->tabela(tabela, "TBPesquisa");
        controle->setDataSet(pesquisa.get());
        return *controle;
    }

    // The main table's codes the search answers, in order.
    QList<int> codigos(const FilterNode& condicoes, TCampoRetorno retorno = crCamposTabelaPrincipal)
    {
        // The conditions replace those of the search before, so one control can serve many cases
        // in a row.
        controle->setCriteria(condicoes);
        controle->setCamposRetorno(retorno);
        // A failed search is reported with the messages shown, but the reading goes on so that the
        // caller's comparison fails too.
        EXPECT_TRUE(controle->AplicaFiltro()) << mensagens().join(" | ").toStdString();
        QList<int> lista;
        for (pesquisa->first(); !pesquisa->eof(); pesquisa->next())
            lista << pesquisa->fieldByName("CODIGO").asInteger();
        // The select promises no order, so the codes are sorted to make them comparable. Repeated
        // codes stay, which is how a test sees the extra rows a join brings.
        std::sort(lista.begin(), lista.end());
        return lista;
    }

    // Gathers the texts of the dialogs shown so far, so that a failed check can say what the user
    // would have read.
    QStringList mensagens() const
    {
        QStringList textos;
        for (const auto& s : presenter.shown)
            textos << s.dialogo.pTexto;
        return textos;
    }

    // Members are destroyed in reverse order, which would take pesquisa first; TearDown resets the
    // two explicitly, the control before its data set.
    std::unique_ptr<TZOLcxFilterControl> controle;
    std::unique_ptr<TTB> pesquisa;
};

TEST_P(FilterControl, FieldsOfTheTableAndItsDescendantsJoinedAndOpenOnNoRows)
{
    VisaoGravada visao;
    TZOLcxFilterControl& c = abre("TPEDIDO", 0, &visao);

    // The key columns come first under their plain names, since the chosen row is found by them.
    // The searchable fields follow as TABLE__FIELD, which keeps equal names of different tables
    // apart; that is why CODIGO is listed twice.
    const QString chaves = "TPEDIDO.COD_EMPRESA, TPEDIDO.CODIGO";
    const QString principal =
        chaves +
        ", TPEDIDO.NOME_CLIENTE as TPEDIDO__NOME_CLIENTE, TPEDIDO.CODIGO as TPEDIDO__CODIGO, "
        "TPEDIDO.COD_CLIENTE as TPEDIDO__COD_CLIENTE, TPEDIDO.DATA as TPEDIDO__DATA, "
        "TPEDIDO.TOTAL as TPEDIDO__TOTAL";
    EXPECT_EQ(c.ListaSelectTabelaPrincipal(), principal);
    EXPECT_EQ(c.ListaSelect(),
              principal +
                  ", TPEDIDO_ITENS.PRODUTO as TPEDIDO_ITENS__PRODUTO, TPEDIDO_ITENS.QUANTIDADE as "
                  "TPEDIDO_ITENS__QUANTIDADE, TPEDIDO_ITENS_ENTREGA.ENTREGUE as "
                  "TPEDIDO_ITENS_ENTREGA__ENTREGUE, TPEDIDO_ITENS_ENTREGA.SITUACAO as "
                  "TPEDIDO_ITENS_ENTREGA__SITUACAO");
    // Each level is joined to its parent on the parent's whole key, so the grandchild's join has
    // three columns. The joins are left outer ones, so that an order without items is still found.
    EXPECT_EQ(
        c.Relacionamento(),
        " left outer join TPEDIDO_ITENS on TPEDIDO_ITENS.COD_EMPRESA = TPEDIDO.COD_EMPRESA and "
        "TPEDIDO_ITENS.COD_PEDIDO = TPEDIDO.CODIGO left outer join TPEDIDO_ITENS_ENTREGA on "
        "TPEDIDO_ITENS_ENTREGA.COD_EMPRESA = TPEDIDO_ITENS.COD_EMPRESA and "
        "TPEDIDO_ITENS_ENTREGA.COD_PEDIDO = "
        "TPEDIDO_ITENS.COD_PEDIDO and TPEDIDO_ITENS_ENTREGA.SEQUENCIA_ITEM = "
        "TPEDIDO_ITENS.SEQUENCIA");

    // The data set is open before any search, so that its fields exist, but it holds no rows.
    ASSERT_TRUE(pesquisa->active());
    EXPECT_TRUE(pesquisa->isEmpty());
    EXPECT_NE(pesquisa->findField("TPEDIDO_ITENS_ENTREGA__SITUACAO"), nullptr);
    EXPECT_EQ(pesquisa->findField("TPEDIDO__ANEXO"), nullptr) << "blob fields are never offered";

    ASSERT_EQ(visao.vezes, 1);
    // Five fields of the order, two of the items and two of the deliveries, in that order; so 7
    // and 8 below are ENTREGUE and SITUACAO.
    ASSERT_EQ(visao.colunas.size(), 9);
    EXPECT_EQ(visao.colunas[0].Caption, "Pedidos:NOME_CLIENTE");
    EXPECT_EQ(visao.colunas[0].Nome, "TPEDIDO__NOME_CLIENTE");
    const TColunaResultado& entregue = visao.colunas[7];
    // A field with two stored values becomes a check box in the results, while the condition
    // editor offers the same S and N as the choices Sim and Não.
    EXPECT_EQ(entregue.Tipo, TColunaResultado::tcCheckBox);
    EXPECT_EQ(entregue.ValorMarcado, "S");
    EXPECT_EQ(entregue.ValorDesmarcado, "N");
    const TColunaResultado& situacao = visao.colunas[8];
    EXPECT_EQ(situacao.Caption, "Entregas:Situação");
    EXPECT_EQ(situacao.Tipo, TColunaResultado::tcLista);
    // Each pair is the text shown and then the stored value; conditions compare the stored one.
    EXPECT_EQ(situacao.Itens,
              (QList<std::pair<QString, QString>>{{"Entregue", "E"}, {"Pendente", "P"}}));
    EXPECT_EQ(c.fields().size(), 9);
    EXPECT_EQ(c.findField("TPEDIDO_ITENS_ENTREGA__ENTREGUE")->choices,
              (QList<std::pair<QString, QString>>{{"Sim", "S"}, {"Não", "N"}}));
}

TEST_P(FilterControl, TableWithoutSearchableFieldsStillHasItsKeysAndDescendants)
{
    execute("UPDATE SATRIB SET PESQUISA_VISIVEL = 0 WHERE ARQUIVO = 'TPEDIDO'");
    // A shared_ptr calls its deleter even for a null pointer, so the dictionary is put back
    // however the test ends, be it by a failed assertion or an exception.
    std::shared_ptr<void> restaura(nullptr, [this](void*) {
        execute(
            "UPDATE SATRIB SET PESQUISA_VISIVEL = 1 WHERE ARQUIVO = 'TPEDIDO' AND NOME <> "
            "'COD_EMPRESA'");
    });

    TZOLcxFilterControl& c = abre("TPEDIDO");
    // With no searchable field left, the keys alone remain; the chosen row could not be found
    // without them.
    EXPECT_EQ(c.ListaSelectTabelaPrincipal(), "TPEDIDO.COD_EMPRESA, TPEDIDO.CODIGO");
    EXPECT_TRUE(c.ListaSelect().startsWith(
        "TPEDIDO.COD_EMPRESA, TPEDIDO.CODIGO, TPEDIDO_ITENS.PRODUTO as "));
    // The two item fields and the two delivery fields.
    EXPECT_EQ(c.CamposVisiveis().size(), 4);
    EXPECT_EQ(codigos(grupo({C::condition("TPEDIDO_ITENS__PRODUTO", Op::Igual, "Arruela")})),
              QList<int>{2});
}

TEST_P(FilterControl, ConditionsSelectTheirRows)
{
    abre("TPEDIDO");
    struct Caso {
        const char* nome;
        FilterNode condicoes;
        QList<int> esperado;
    };
    // Values are given as a user types them, with day before month and a decimal comma. For
    // "either of two", orders 1 and 4 match the inner "or" group, and the outer "and" then keeps
    // them because neither has client 99. In the last case the quotes would make the condition
    // true for all orders if the text were pasted into the statement; as a value it matches no
    // name.
    const Caso casos[] = {
        {"nothing asked", grupo({}), {1, 2, 3, 4}},
        {"contains, letter case ignored",
         grupo({C::condition("TPEDIDO__NOME_CLIENTE", Op::Contem, "lima")}),
         {2}},
        {"equal, letter case ignored",
         grupo({C::condition("TPEDIDO__NOME_CLIENTE", Op::Igual, "ANA SOUZA")}),
         {1}},
        {"blank is null or empty",
         grupo({C::condition("TPEDIDO__NOME_CLIENTE", Op::Vazio)}),
         {3, 4}},
        {"equal to nothing is blank",
         grupo({C::condition("TPEDIDO__NOME_CLIENTE", Op::Igual, "")}),
         {3, 4}},
        {"dates between",
         grupo({C::condition("TPEDIDO__DATA", Op::Entre, "01/02/2026", "28/02/2026")}),
         {1, 3}},
        {"amounts", grupo({C::condition("TPEDIDO__TOTAL", Op::MaiorOuIgual, "70,00")}), {1, 3}},
        {"a child's field",
         grupo({C::condition("TPEDIDO_ITENS__PRODUTO", Op::ComecaCom, "porc")}),
         {1}},
        {"a grandchild's list value",
         grupo({C::condition("TPEDIDO_ITENS_ENTREGA__SITUACAO", Op::Igual, "P")}),
         {2}},
        {"either of two",
         grupo({grupo({C::condition("TPEDIDO__CODIGO", Op::Igual, "1"),
                       C::condition("TPEDIDO__CODIGO", Op::Igual, "4")},
                      true),
                C::condition("TPEDIDO__COD_CLIENTE", Op::Diferente, "99")}),
         {1, 4}},
        {"a quote is only a value",
         grupo({C::condition("TPEDIDO__NOME_CLIENTE", Op::Igual, "x' or '1'='1")}),
         {}},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(codigos(caso.condicoes), caso.esperado) << caso.nome;
    // After all the searches the orders are still there, and no case has put up a message on its
    // way.
    EXPECT_EQ(count("TPEDIDO"), 4);
    EXPECT_TRUE(presenter.shown.isEmpty()) << mensagens().join(" | ").toStdString();
}

TEST_P(FilterControl, WhatTheSelectReturnsAndTheCompanyItKeepsTo)
{
    TZOLcxFilterControl& c = abre("TPEDIDO");
    // All tables: one row per item (an order without items once).
    EXPECT_EQ(codigos(grupo({}), crTodosCamposTodasTabelas), (QList<int>{1, 1, 2, 3, 4}));
    // The columns of the data set follow what was asked for: the item fields are there after a
    // search over all tables and gone after one that returns the main table only.
    EXPECT_NE(pesquisa->findField("TPEDIDO_ITENS__PRODUTO"), nullptr);
    codigos(grupo({}), crCamposTabelaPrincipal);
    EXPECT_EQ(pesquisa->findField("TPEDIDO_ITENS__PRODUTO"), nullptr);

    // CommandText is rebuilt from the current settings, so it can be checked before the search
    // runs.
    c.setCamposRetorno(crTotalRegistroTodasTabelas);
    EXPECT_TRUE(c.CommandText().startsWith(
        "select count(*) as total from TPEDIDO  left outer join TPEDIDO_ITENS on"));
    ASSERT_TRUE(c.AplicaFiltro());
    EXPECT_EQ(pesquisa->recordCount(), 1);
    // Order 1 counts twice for its two items and orders 2, 3 and 4 once each, which makes 5.
    EXPECT_EQ(pesquisa->fieldByName("total").asInteger(), 5);

    // This call destroys the control that c refers to, so the test goes on through controle.
    abre("TPEDIDO", 5);
    EXPECT_TRUE(controle->CommandText().endsWith(" where TPEDIDO.cod_empresa = :pCodEmpresa"))
        << controle->CommandText().toStdString();
    // Of the four sample orders only order 3 belongs to company 5.
    EXPECT_EQ(codigos(grupo({})), QList<int>{3});
    controle->setCriteria(grupo({C::condition("TPEDIDO__TOTAL", Op::Menor, "10")}));
    // The user's conditions stand in parentheses of their own after the company, so an "or" among
    // them cannot reach other companies' rows. The amount is a parameter, not part of the text.
    EXPECT_TRUE(controle->CommandText().endsWith(
        " where TPEDIDO.cod_empresa = :pCodEmpresa and ((TPEDIDO.TOTAL < :pFiltro1))"));
}

// Order 1 has two items: the joins give it two rows, and it is still one order.
TEST_P(FilterControl, TotalsCountTheJoinedRowsOrTheMainTablesRecords)
{
    abre("TPEDIDO");
    // The lambda goes through the fixture's controle and not a captured reference, so it still
    // works after abre has replaced the control further down.
    const auto total = [this](const FilterNode& condicoes, TCampoRetorno retorno) {
        controle->setCriteria(condicoes);
        controle->setCamposRetorno(retorno);
        EXPECT_TRUE(controle->AplicaFiltro()) << mensagens().join(" | ").toStdString();
        // A count gives one row even when nothing is found, with 0 as its total.
        EXPECT_EQ(pesquisa->recordCount(), 1);
        return pesquisa->fieldByName("total").asInteger();
    };
    struct Caso {
        const char* nome;
        FilterNode condicoes;
        int linhas;     // of the joined select
        int registros;  // of the main table
    };
    // In the second case both items of order 1 and the single item of one more order match: three
    // joined rows, but two orders. Counting joined rows for the main table would give 3 there.
    const Caso casos[] = {
        {"nothing asked", grupo({}), 5, 4},
        {"a child's field both items of an order match",
         grupo({C::condition("TPEDIDO_ITENS__QUANTIDADE", Op::MaiorOuIgual, "1")}), 3, 2},
        {"a main field of the order with two items",
         grupo({C::condition("TPEDIDO__CODIGO", Op::Igual, "1")}), 2, 1},
        {"a grandchild's value",
         grupo({C::condition("TPEDIDO_ITENS_ENTREGA__SITUACAO", Op::Igual, "E")}), 1, 1},
        {"nothing found", grupo({C::condition("TPEDIDO__CODIGO", Op::Igual, "9")}), 0, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(total(caso.condicoes, crTotalRegistroTodasTabelas), caso.linhas);
        EXPECT_EQ(total(caso.condicoes, crTotalRegistroTabelaPrincipal), caso.registros);
        // The count and the list are separate selects; a total that differs from the rows listed
        // would mislead the user.
        EXPECT_EQ(codigos(caso.condicoes, crCamposTabelaPrincipal).size(), caso.registros)
            << "as many as the main table's search lists";
    }

    abre("TPEDIDO", 1);
    // Three of the four orders are company 1's, as order 3 belongs to company 5.
    EXPECT_EQ(total(grupo({}), crTotalRegistroTabelaPrincipal), 3) << "the company's orders";
}

TEST_P(FilterControl, SearchErrorsAreShownAndLeaveNoRows)
{
    TZOLcxFilterControl& c = abre("TPEDIDO");
    // A good search fills the data set first, so finding it empty below shows that the failed
    // search cleared the old rows.
    ASSERT_EQ(codigos(grupo({})).size(), 4);

    // Setting the conditions does not complain; the impossible day is noticed when the search is
    // applied, which then returns false.
    c.setCriteria(grupo({C::condition("TPEDIDO__DATA", Op::Igual, "32/01/2026")}));
    EXPECT_FALSE(c.AplicaFiltro());
    EXPECT_TRUE(pesquisa->active() && pesquisa->isEmpty());
    c.setCriteria(grupo({C::condition("TPEDIDO__CODIGO", Op::Igual, "dez")}));
    EXPECT_FALSE(c.AplicaFiltro());
    // One message for each failed search. A bad date gets a fixed text, while another bad value is
    // reported with the field's caption and what was typed.
    ASSERT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "Verifique as datas informadas no filtro.");
    EXPECT_EQ(presenter.shown[1].dialogo.pTexto,
              "Erro ao executar o filtro: \rValor inválido para o campo Pedidos:CODIGO: dez");
}

TEST_P(FilterControl, ChosenRowPositionsTheCallersTableOnItsKey)
{
    abre("TPEDIDO");
    auto pedidos = tabela("TPEDIDO");
    // No search has found a row yet, so the answer is a condition that is never true, and not an
    // empty text that would position on anything.
    EXPECT_EQ(controle->RegistroPosicionado(*pedidos), "1=2") << "no row";
    codigos(grupo({C::condition("TPEDIDO__CODIGO", Op::Igual, "2")}));
    const QString chave = controle->RegistroPosicionado(*pedidos);
    // The key is returned with parameters in place of values. Their names are left open by the
    // pattern, since only the two key columns and their order matter.
    EXPECT_TRUE(QRegularExpression("^TPEDIDO\\.COD_EMPRESA = :\\w+ and TPEDIDO\\.CODIGO = :\\w+$")
                    .match(chave)
                    .hasMatch())
        << chave.toStdString();
    // The values are not in the text, so this only works on the table that was handed to
    // RegistroPosicionado.
    ASSERT_TRUE(pedidos->PosicionaTB(chave));
    EXPECT_EQ(pedidos->recordCount(), 1);
    EXPECT_EQ(pedidos->fieldByName("CODIGO").asInteger(), 2);

    // A text key with a quote in it reaches the database as a value.
    execute("INSERT INTO TCONTATO (COD_EMPRESA, NOME, FONE) VALUES (1, 'D''Avila', '1')");
    execute("INSERT INTO TCONTATO (COD_EMPRESA, NOME, FONE) VALUES (1, 'Outro', '2')");
    abre("TCONTATO");
    controle->setCriteria(grupo({C::condition("TCONTATO__FONE", Op::Igual, "1")}));
    ASSERT_TRUE(controle->AplicaFiltro());
    auto contatos = tabela("TCONTATO");
    const QString chaveContato = controle->RegistroPosicionado(*contatos);
    // Were the name written into the condition, its quote would end the text early and break the
    // statement.
    EXPECT_FALSE(chaveContato.contains("Avila"));
    ASSERT_TRUE(contatos->PosicionaTB(chaveContato));
    EXPECT_EQ(contatos->fieldByName("NOME").asString(), "D'Avila");
}

TEST_P(FilterControl, ViewsPerUserAndTableWithOneDefault)
{
    TZOLcxFilterControl& c = abre("TPEDIDO");
    EXPECT_EQ(c.SessaoVisao(), "7");
    const FilterNode abertos = grupo({C::condition("TPEDIDO__NOME_CLIENTE", Op::Contem, "a")});
    c.setCriteria(abertos);
    // A view is a row of TINI: PESQUISA and the user form the session, the table and the view's
    // name form the key.
    c.SalvaVisao("Abertos");
    c.setCriteria(grupo({C::condition("TPEDIDO__CODIGO", Op::Maior, "2")}));
    c.SalvaVisao("Grandes");
    // Another user's view of the same table, which the lists below must leave out and the deletion
    // at the end must not touch.
    execute("INSERT INTO TINI (SESSAO, CHAVE) VALUES ('PESQUISA;8', 'TPEDIDO;De outro')");

    // Reads the list again at each call, so every comparison shows the state after the step just
    // before it.
    auto visoes = [&] {
        QStringList linhas;
        TTB& lista = c.ListaVisoes();
        for (lista.first(); !lista.eof(); lista.next())
            linhas << lista.fieldByName("SESSAO").asString() + "|" +
                          lista.fieldByName("CHAVE").asString();
        return linhas;
    };
    EXPECT_EQ(visoes(), (QStringList{"PESQUISA;7|TPEDIDO;Abertos", "PESQUISA;7|TPEDIDO;Grandes"}));

    EXPECT_TRUE(c.CarregaVisao("Abertos"));
    // The conditions are compared in their text form, the one they are saved in.
    EXPECT_EQ(c.criteriaText(), filterToText(abertos));
    // An unknown name returns false, whereas the empty name on the next line succeeds and clears
    // the conditions.
    EXPECT_FALSE(c.CarregaVisao("Nenhuma"));
    EXPECT_TRUE(c.CarregaVisao(""));
    EXPECT_TRUE(c.criteria().isEmpty());

    // The default is marked by the session's prefix, PESQPADRAO in place of PESQUISA. Choosing
    // another gives the former its ordinary prefix back, so there is one default at most.
    c.DefinirPadrao("Abertos");
    EXPECT_EQ(visoes(),
              (QStringList{"PESQPADRAO;7|TPEDIDO;Abertos", "PESQUISA;7|TPEDIDO;Grandes"}));
    c.DefinirPadrao("Grandes");
    EXPECT_EQ(visoes(),
              (QStringList{"PESQUISA;7|TPEDIDO;Abertos", "PESQPADRAO;7|TPEDIDO;Grandes"}));
    c.SalvaVisao("Grandes");
    EXPECT_EQ(visoes(), (QStringList{"PESQUISA;7|TPEDIDO;Abertos", "PESQUISA;7|TPEDIDO;Grandes"}))
        << "saved again, ordinary";
    // Grandes is made the default again so that the other table's control below has something it
    // could wrongly change.
    c.DefinirPadrao("Grandes");

    // Another table's control neither sees nor touches them.
    TZOLcxFilterControl itens;
    auto tbItens = tabela("TPEDIDO_ITENS", "TBItens");
    itens.setDataSet(tbItens.get());
    EXPECT_TRUE(itens.ListaVisoes().isEmpty());
    EXPECT_FALSE(itens.CarregaVisao("Abertos"));
    // The names are the same as the ones saved for TPEDIDO; only the table at the start of the key
    // tells them apart, so neither call may find a row.
    itens.ExcluirVisao("Abertos");
    itens.DefinirPadrao("Abertos");
    EXPECT_EQ(visoes(),
              (QStringList{"PESQUISA;7|TPEDIDO;Abertos", "PESQPADRAO;7|TPEDIDO;Grandes"}));

    // The default view can be deleted like an ordinary one, and no other view takes its place.
    c.ExcluirVisao("Grandes");
    EXPECT_EQ(visoes(), QStringList{"PESQUISA;7|TPEDIDO;Abertos"});
    EXPECT_EQ(count("TINI", "SESSAO = 'PESQUISA;8'"), 1);
}

TEST_P(FilterControl, SavedViewCannotSmuggleSqlIn)
{
    TZOLcxFilterControl& c = abre("TPEDIDO");
    // A row whose text was edited by hand: a field name that is SQL, and a known one.
    const QString forjado =
        R"({"ou":false,"itens":[{"campo":"TPEDIDO__CODIGO = 1) or (1=1","operador":"igual","valor":"1"},)"
        R"({"campo":"TPEDIDO__CODIGO","operador":"maior","valor":"3"}]})";
    // Reading the text drops the condition whose field the control does not know and keeps the
    // other, so one child remains. Of the orders only number 4 has a code above 3.
    c.setCriteriaText(forjado);
    EXPECT_EQ(c.criteria().children.size(), 1u);
    EXPECT_FALSE(c.CommandText().contains("1=1"));
    EXPECT_EQ(codigos(c.criteria()), QList<int>{4});
}

TEST_P(FilterControl, SynchronisedUsersKeepViewsPerCompany)
{
    // The flag is set in company 1's row alone, yet it applies to a control opened for company 5.
    execute("UPDATE TEMPRESA SET MANTER_SINC_USUARIO = 1 WHERE CODIGO = 1");
    EXPECT_EQ(abre("TPEDIDO", 5).SessaoVisao(), "5;7");
    // A control without a company has nothing to put before the user, even with the flag on.
    EXPECT_EQ(abre("TPEDIDO", 0).SessaoVisao(), "7");
    execute("UPDATE TEMPRESA SET MANTER_SINC_USUARIO = 0 WHERE CODIGO = 1");
    EXPECT_EQ(abre("TPEDIDO", 5).SessaoVisao(), "7");
}

TEST_P(FilterControl, DictionaryNamesThatAreNotNamesAreRefused)
{
    execute(
        "INSERT INTO SATRIB (ARQUIVO, NOME, TIPO, PESQUISA_VISIVEL, SEQUENCIA_PESQUISA, PRINCIPAL) "
        "VALUES "
        "('TPEDIDO', 'X from TPEDIDO; delete', 'ftString', 1, 9, 0)");
    // The row is removed however the test ends, as it would make each later opening of TPEDIDO
    // fail.
    std::shared_ptr<void> restaura(nullptr, [this](void*) {
        execute("DELETE FROM SATRIB WHERE NOME = 'X from TPEDIDO; delete'");
    });
    try {
        // Field names go into the statement as text and cannot be parameters, so a name with
        // spaces or a semicolon must be refused while the select is being built, before anything
        // runs.
        abre("TPEDIDO");
        ADD_FAILURE() << "the name reached the statement";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().startsWith("Nome inválido")) << e.message().toStdString();
    }
    EXPECT_EQ(count("TPEDIDO"), 4);
}

TEST_P(FilterControl, TableWithoutNameIsReported)
{
    TZOLcxFilterControl c;
    // A data set without a table name gives the control nothing to look up in the dictionary. It
    // shows a message instead of throwing, and a later search returns false.
    auto semNome = tabela("");
    c.setDataSet(semNome.get());
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "Tabela principal não encontrada.");
    EXPECT_FALSE(c.AplicaFiltro());
}

TEST_P(FilterControl, Screenshot)
{
    if (GetParam() != testsupport::TestDatabase::Engine::Firebird)
        GTEST_SKIP() << "one picture is enough";
    TZOLcxFilterControl& c = abre("TPEDIDO");
    // A group inside a group, with a text, a date range and a list value, so that the picture
    // shows several kinds of editor at once.
    c.setCriteria(
        grupo({C::condition("TPEDIDO__NOME_CLIENTE", Op::Contem, "silva"),
               grupo({C::condition("TPEDIDO__DATA", Op::Entre, "01/02/2026", "28/02/2026"),
                      C::condition("TPEDIDO_ITENS_ENTREGA__SITUACAO", Op::Igual, "P")},
                     true)}));
    c.resize(980, 260);
    c.show();
    c.tree()->expandAll();
    EXPECT_TRUE(c.focusFirstCondition());
    // Widgets waiting for deletion are removed first; processEvents alone may leave them, and they
    // would then appear in the picture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    testsupport::saveScreenshot(c, "ZOLcxFilterControl");
}

INSTANTIATE_ON_TABLE_ENGINES(FilterControl);

}  // namespace
