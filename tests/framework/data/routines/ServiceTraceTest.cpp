/*
 * Checks the trace that fills a client dataset with the material requests of one work order.
 * RastreioServico shapes the dataset, then runs one query for budgets, one for services and one
 * for free stock, appending rows in that order. The tests with a database insert a small set of
 * linked rows and compare the resulting dataset as text. The others use a recorded connection,
 * which lets them check the SQL and its bound values, inject failures and supply answers without
 * an engine. Together they also fix what remains in the dataset when a step fails.
 */
#include <gtest/gtest.h>

#include "framework/data/routines/ServiceTrace.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/DatabaseFixture.h"
#include "tests/support/framework/RecordedConnection.h"

using namespace zol;
using datatest::DatabaseTest;

namespace {

// Failures met during the trace put this text before the cause. Tests usually check just the start
// of the message, because what follows may come from the engine and differ between engines. The
// refusal of a null dataset does not carry this prefix.
const QString kErro = QStringLiteral("Erro ao realizar rastreio de serviço. Mensagem: ");

// The listed columns of every row, "name=value": null as "null", dates as "yyyy-mm-dd hh:nn".
QList<QStringList> linhas(platform::DataSet& ds, const QStringList& colunas)
{
    QList<QStringList> todas;
    // The loop moves the dataset's own cursor and leaves it at the end, so a test that checks the
    // position the trace left must do so before calling this function.
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList linha;
        for (const QString& c : colunas) {
            const platform::Field& f = ds.fieldByName(c);
            QString valor;
            // Null is tested before the type, so that an empty number or date cannot pass for
            // zero. The expected texts depend on this: "qtde_entregue=null" and "qtde_entregue=0"
            // are different results.
            if (f.isNull())
                valor = QStringLiteral("null");
            else if (f.dataType() == platform::FieldType::DateTime)
                valor =
                    platform::formatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), f.asDateTime());
            else if (f.dataType() == platform::FieldType::Float)
                valor = QString::number(f.asFloat());
            else
                valor = f.asString();
            linha << c + QLatin1Char('=') + valor;
        }
        todas << linha;
    }
    return todas;
}

// Work order 10 of company 1 asked for three request lines: 1 and 3 for budgets (budget
// 300 with version "B", budget 301 without), 2 for the service itself. Lines 1 and 3 are
// still open in stock; line 2 is wholly committed. Work order 11 and company 2 have lines
// of their own that the trace of work order 10 must not show.
class ServiceTrace : public DatabaseTest {
protected:
    // The base fixture has to be set up first, since the work order tables are added to the
    // dictionary it provides, and the inserts below need those tables.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        dictionary->addWorkOrderTables();
        // The quantities give each request its own stock result. G1 asks 5 with 2 committed,
        // leaving 3 free; of 1.5 delivered, 0.5 belongs to the commitment, leaving 1. G2 asks 3
        // with 3 committed, leaving none. G3 asks 4 with the commitment null, which counts as 0,
        // leaving 4. The approval date of budget 300, 1899-12-30, is day zero of the date type.
        // Changing any of these numbers changes the expected rows in the tests below.
        for (const char* sql : {
                 "INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME) VALUES (1, 5, 'Cliente Azul')",
                 "INSERT INTO TORCAMENTO (COD_EMPRESA, CODIGO, N_ORCAMENTO, VERSAO, RESPONSAVEL, "
                 "DT_PREVISAO_ENTREGA, "
                 "DT_APROVACAO, CLIENTE_ENTREGA, COD_CLIENTE) VALUES (1, 300, '2024-15', 'B', "
                 "'Ana', "
                 "'2024-05-10 14:30:00', '1899-12-30 00:00:00', 'Depósito Sul', 5)",
                 "INSERT INTO TORCAMENTO (COD_EMPRESA, CODIGO, N_ORCAMENTO, VERSAO, COD_CLIENTE, "
                 "DT_APROVACAO) "
                 "VALUES (1, 301, '2024-16', '', 5, '2024-04-02 08:00:00')",
                 "INSERT INTO TORCAMENTO_ITENS (COD_EMPRESA, COD_ORCAMENTO, GUID_LINHA, DESCRICAO, "
                 "OBS_PARA_PRODUCAO, "
                 "N_PEDIDO, N_PEDIDO_ITEM) VALUES (1, 300, 'LM-1', 'Chapa dobrada', 'Urgente', "
                 "'PED-9', '9-1')",
                 "INSERT INTO TOS (COD_EMPRESA, CODIGO, N_OS, TITULO, DT_PREVISTA, "
                 "QTDE_PROD_TOTAL) "
                 "VALUES (1, 10, '10', 'Montagem', '2024-06-01 00:00:00', 3)",
                 "INSERT INTO TOS (COD_EMPRESA, CODIGO, N_OS, TITULO, QTDE_PROD_TOTAL) VALUES (1, "
                 "11, '11', 'Outra', 1)",
                 "INSERT INTO TOS (COD_EMPRESA, CODIGO, N_OS, TITULO, QTDE_PROD_TOTAL) VALUES (2, "
                 "10, '10', 'Alheia', 1)",
                 "INSERT INTO TOS_AUX (COD_EMPRESA, COD_OS, CODIGO, COD_OS_COMPLETO, SUBTITULO) "
                 "VALUES (1, 10, 2, '10.2', 'Solda')",
                 "INSERT INTO TOS_SOLICITACAO_NECESSIDADE VALUES (1, 10, 1, 'G1')",
                 "INSERT INTO TOS_SOLICITACAO_NECESSIDADE VALUES (1, 10, 2, 'G2')",
                 "INSERT INTO TOS_SOLICITACAO_NECESSIDADE VALUES (1, 10, 3, 'G3')",
                 "INSERT INTO TOS_SOLICITACAO_NECESSIDADE VALUES (1, 11, 4, 'G4')",
                 "INSERT INTO TOS_SOLICITACAO_NECESSIDADE VALUES (2, 10, 5, 'G5')",
                 "INSERT INTO TSOL_MAX (GUID_LINHA, COD_PRODUTO, SITUACAO, DT_NECESSIDADE, "
                 "DETALHE, OBS, QTDE, "
                 "QTDE_COMPROMETIDA, QTDE_ENTREGUE, QTDE_ENTREGUE_COMPROMET) "
                 "VALUES ('G1', 100, 'Aberta', '2024-04-20', 'Parafuso', 'Caixa com 50', 5, 2, "
                 "1.5, 0.5)",
                 "INSERT INTO TSOL_MAX (GUID_LINHA, COD_PRODUTO, SITUACAO, DT_NECESSIDADE, QTDE, "
                 "QTDE_COMPROMETIDA) "
                 "VALUES ('G2', 200, 'Atendida', '2024-04-21', 3, 3)",
                 "INSERT INTO TSOL_MAX (GUID_LINHA, COD_PRODUTO, SITUACAO, DETALHE, QTDE) "
                 "VALUES ('G3', 300, 'Aberta', 'Porca', 4)",
                 "INSERT INTO TSOL_MAX (GUID_LINHA, COD_PRODUTO, SITUACAO, QTDE) VALUES ('G4', "
                 "400, 'Aberta', 7)",
                 "INSERT INTO TSOL_MAX (GUID_LINHA, COD_PRODUTO, SITUACAO, QTDE) VALUES ('G5', "
                 "500, 'Aberta', 9)",
                 "INSERT INTO TSOL_MAX_OS (CODIGO, COD_EMPRESA, COD_OS, GUID_PAI, GUID_LM, QTDE, "
                 "QTDE_ENTREGUE, "
                 "MODULO_ORIGEM) VALUES (1, 1, 300, 'G1', 'LM-1', 2, 1, 'P88')",
                 "INSERT INTO TSOL_MAX_OS (CODIGO, COD_EMPRESA, COD_OS, GUID_PAI, MODULO_ORIGEM) "
                 "VALUES (2, 1, 301, 'G3', 'P88')",
                 "INSERT INTO TSOL_MAX_OS (CODIGO, COD_EMPRESA, COD_OS, COD_OS_AUX, GUID_PAI, "
                 "GUID_LM, QTDE, "
                 "MODULO_ORIGEM) VALUES (3, 1, 10, 2, 'G2', 'LM-1', 3, 'M14')",
                 "INSERT INTO TSOL_MAX_OS (CODIGO, COD_EMPRESA, COD_OS, GUID_PAI, QTDE, "
                 "MODULO_ORIGEM) "
                 "VALUES (4, 1, 300, 'G4', 7, 'P88')",
                 "INSERT INTO TSOL_MAX_OS (CODIGO, COD_EMPRESA, COD_OS, GUID_PAI, QTDE, "
                 "MODULO_ORIGEM) "
                 "VALUES (5, 2, 10, 'G5', 9, 'M14')",
                 // A line of another module is none of the trace's origins.
                 "INSERT INTO TSOL_MAX_OS (CODIGO, COD_EMPRESA, COD_OS, GUID_PAI, QTDE, "
                 "MODULO_ORIGEM) "
                 "VALUES (6, 1, 10, 'G1', 1, 'X01')",
             })
            execute(QString::fromUtf8(sql));
    }

    // Left without fields on purpose: the trace has to create the structure itself. Each test gets
    // its own fixture object, so rows do not carry over from one test to the next.
    platform::ClientDataSet rastreio;
};

// Rows come grouped by origin, and by request code within each group. Request 1 appears twice,
// once for the 2 units tied to budget 300 and once for the 3 still free. Request 2 has nothing
// free and so has no stock row. The 'X01' line attached to G1 adds no row.
TEST_P(ServiceTrace, RequestsOfTheWorkOrderByOrigin)
{
    TConnection& c = connect(false);
    const TRetornoPadrao r = RastreioServico(&c, 1, 10, &rastreio);
    ASSERT_TRUE(r.Result) << r.msg_retorno.toStdString();
    // An empty version drops the slash as well, giving "2024-16" and not "2024-16/". The service
    // row still names a customer: its link row carries GUID_LM 'LM-1', the item of budget 300,
    // whose customer is 5.
    EXPECT_EQ(linhas(rastreio, {"origem", "cod_solicitacao", "produzido_para", "numero_versao_orc",
                                "cliente"}),
              QList<QStringList>({
                  {"origem=Orçamento", "cod_solicitacao=1",
                   "produzido_para=Orçamento: 2024-15/B-Cliente Azul",
                   "numero_versao_orc=2024-15/B", "cliente=Cliente Azul"},
                  {"origem=Orçamento", "cod_solicitacao=3",
                   "produzido_para=Orçamento: 2024-16-Cliente Azul", "numero_versao_orc=2024-16",
                   "cliente=Cliente Azul"},
                  {"origem=Serviço", "cod_solicitacao=2", "produzido_para=Serviço: 10 Montagem",
                   "numero_versao_orc=null", "cliente=Cliente Azul"},
                  {"origem=Estoque", "cod_solicitacao=1", "produzido_para=Estoque",
                   "numero_versao_orc=null", "cliente=null"},
                  {"origem=Estoque", "cod_solicitacao=3", "produzido_para=Estoque",
                   "numero_versao_orc=null", "cliente=null"},
              }));
}

// Compares every listed column for each of the five rows, including those an origin does not fill.
// These must stay null, so a value that leaks from one origin's copy into another's row shows up
// here.
TEST_P(ServiceTrace, EachOriginCopiesItsOwnColumns)
{
    TConnection& c = connect(false);
    ASSERT_TRUE(RastreioServico(&c, 1, 10, &rastreio).Result);
    // The order of this list is the order of the joined texts below, so a column added or moved
    // here must be changed in all five expectations. The same column can have different sources:
    // qtde_solicitada of request 1 is 2 in the budget row, from the link table, and 3 in the stock
    // row, from 5 - 2.
    const QList<QStringList> todas = linhas(rastreio, {"qtde_solicitada",
                                                       "qtde_entregue",
                                                       "dt_necessidade",
                                                       "pedido",
                                                       "pedido_item",
                                                       "cod_orcamento",
                                                       "n_orcamento",
                                                       "versao_orcamento",
                                                       "descricao_item_orcamento",
                                                       "obs_para_producao",
                                                       "responsavel",
                                                       "cliente_entrega_orc",
                                                       "prev_entrega_orc",
                                                       "data_aprovacao_orc",
                                                       "cod_produto",
                                                       "guid_solicitacao",
                                                       "guid_lm",
                                                       "prev_entrega",
                                                       "n_servico",
                                                       "numero_serv_solicitante",
                                                       "cod_servico",
                                                       "titulo_servico",
                                                       "cod_ordem_servico",
                                                       "cod_os_completo",
                                                       "descricao_ordem_servico",
                                                       "detalhe",
                                                       "obs",
                                                       "qtde_solicitada_comprometida",
                                                       "qtde_solicitada_disponivel",
                                                       "qtde_prod_total",
                                                       "situacao"});
    // Stops the test here if a row is absent, because the checks below index the list directly up
    // to 4.
    ASSERT_EQ(todas.size(), 5);
    // Budget 300: its item, order and dates; an approval date of zero stays empty.
    EXPECT_EQ(todas[0].join(", "),
              "qtde_solicitada=2, qtde_entregue=1, dt_necessidade=2024-04-20 00:00, pedido=PED-9, "
              "pedido_item=9-1, "
              "cod_orcamento=300, n_orcamento=2024-15, versao_orcamento=B, "
              "descricao_item_orcamento=Chapa dobrada, "
              "obs_para_producao=Urgente, responsavel=Ana, cliente_entrega_orc=Depósito Sul, "
              "prev_entrega_orc=2024-05-10 14:30, data_aprovacao_orc=null, cod_produto=100, "
              "guid_solicitacao=G1, "
              "guid_lm=LM-1, prev_entrega=null, n_servico=null, numero_serv_solicitante=null, "
              "cod_servico=null, "
              "titulo_servico=null, cod_ordem_servico=null, cod_os_completo=null, "
              "descricao_ordem_servico=null, "
              "detalhe=null, obs=null, qtde_solicitada_comprometida=null, "
              "qtde_solicitada_disponivel=null, "
              "qtde_prod_total=null, situacao=Aberta");
    // Budget 301 without item: no quantity asked reads 0, an empty need date stays empty.
    EXPECT_EQ(
        todas[1].join(", "),
        "qtde_solicitada=0, qtde_entregue=null, dt_necessidade=null, pedido=null, "
        "pedido_item=null, "
        "cod_orcamento=301, n_orcamento=2024-16, versao_orcamento=, descricao_item_orcamento=null, "
        "obs_para_producao=null, responsavel=null, cliente_entrega_orc=null, "
        "prev_entrega_orc=null, "
        "data_aprovacao_orc=2024-04-02 08:00, cod_produto=300, guid_solicitacao=G3, guid_lm=null, "
        "prev_entrega=null, n_servico=null, numero_serv_solicitante=null, cod_servico=null, "
        "titulo_servico=null, "
        "cod_ordem_servico=null, cod_os_completo=null, descricao_ordem_servico=null, detalhe=null, "
        "obs=null, "
        "qtde_solicitada_comprometida=null, qtde_solicitada_disponivel=null, qtde_prod_total=null, "
        "situacao=Aberta");
    // The service's own request: the work order and its sub-order, the budget only for the
    // customer.
    EXPECT_EQ(
        todas[2].join(", "),
        "qtde_solicitada=3, qtde_entregue=null, dt_necessidade=2024-04-21 00:00, pedido=null, "
        "pedido_item=null, "
        "cod_orcamento=null, n_orcamento=null, versao_orcamento=null, "
        "descricao_item_orcamento=null, "
        "obs_para_producao=null, responsavel=null, cliente_entrega_orc=null, "
        "prev_entrega_orc=null, "
        "data_aprovacao_orc=null, cod_produto=200, guid_solicitacao=G2, guid_lm=LM-1, "
        "prev_entrega=2024-06-01 00:00, n_servico=10, numero_serv_solicitante=10, cod_servico=10, "
        "titulo_servico=Montagem, cod_ordem_servico=2, cod_os_completo=10.2, "
        "descricao_ordem_servico=Solda, "
        "detalhe=null, obs=null, qtde_solicitada_comprometida=null, "
        "qtde_solicitada_disponivel=null, "
        "qtde_prod_total=3, situacao=Atendida");
    // Stock: what is not committed elsewhere, and what of it was delivered.
    EXPECT_EQ(
        todas[3].join(", "),
        "qtde_solicitada=3, qtde_entregue=1, dt_necessidade=2024-04-20 00:00, pedido=null, "
        "pedido_item=null, "
        "cod_orcamento=null, n_orcamento=null, versao_orcamento=null, "
        "descricao_item_orcamento=null, "
        "obs_para_producao=null, responsavel=null, cliente_entrega_orc=null, "
        "prev_entrega_orc=null, "
        "data_aprovacao_orc=null, cod_produto=null, guid_solicitacao=G1, guid_lm=null, "
        "prev_entrega=null, "
        "n_servico=null, numero_serv_solicitante=null, cod_servico=null, titulo_servico=null, "
        "cod_ordem_servico=null, cod_os_completo=null, descricao_ordem_servico=null, "
        "detalhe=Parafuso, "
        "obs=Caixa com 50, qtde_solicitada_comprometida=2, qtde_solicitada_disponivel=3, "
        "qtde_prod_total=3, "
        "situacao=Aberta");
    // Request G3 has null for its committed and delivered quantities. The stock query turns both
    // into 0, so 4 - 0 = 4 is free and 0 - 0 = 0 is delivered. In the budget row of the same
    // request the delivered quantity stays null, because that query reads it without a default.
    EXPECT_EQ(
        todas[4].join(", "),
        "qtde_solicitada=4, qtde_entregue=0, dt_necessidade=null, pedido=null, pedido_item=null, "
        "cod_orcamento=null, n_orcamento=null, versao_orcamento=null, "
        "descricao_item_orcamento=null, "
        "obs_para_producao=null, responsavel=null, cliente_entrega_orc=null, "
        "prev_entrega_orc=null, "
        "data_aprovacao_orc=null, cod_produto=null, guid_solicitacao=G3, guid_lm=null, "
        "prev_entrega=null, "
        "n_servico=null, numero_serv_solicitante=null, cod_servico=null, titulo_servico=null, "
        "cod_ordem_servico=null, cod_os_completo=null, descricao_ordem_servico=null, "
        "detalhe=Porca, obs=null, "
        "qtde_solicitada_comprometida=0, qtde_solicitada_disponivel=4, qtde_prod_total=3, "
        "situacao=Aberta");
}

// The dataset is examined straight after the trace, with no helper in between that would move the
// cursor. A screen bound to it must find the first row current, no insert pending and its controls
// live again.
TEST_P(ServiceTrace, LeftOnTheFirstRowWithControlsEnabled)
{
    TConnection& c = connect(false);
    ASSERT_TRUE(RastreioServico(&c, 1, 10, &rastreio).Result);
    EXPECT_EQ(rastreio.recNo(), 1);
    EXPECT_EQ(rastreio.state(), platform::DataSetState::Browse);
    EXPECT_FALSE(rastreio.controlsDisabled());
}

// Order 11 of company 1 has request 4, found once through its budget link and once in stock, where
// 7 - 0 = 7 is free. Order 10 of company 2 finds request 5 in the same way, through its service
// link and its 9 free units. The two orders numbered 10 must not mix.
TEST_P(ServiceTrace, OtherWorkOrdersAndCompanies)
{
    TConnection& c = connect(false);
    struct Caso {
        int empresa, os;
        QStringList solicitacoes;
    };
    // All cases fill the same dataset, so rows left by the previous case would appear in the next
    // one's list. An unknown order, or a zero order or company, is a successful trace with no
    // rows, not an error.
    for (const Caso& caso : {Caso{1, 11, {"4", "4"}}, Caso{2, 10, {"5", "5"}}, Caso{1, 99, {}},
                             Caso{1, 0, {}}, Caso{0, 0, {}}}) {
        const TRetornoPadrao r = RastreioServico(&c, caso.empresa, caso.os, &rastreio);
        EXPECT_TRUE(r.Result) << r.msg_retorno.toStdString();
        QStringList achadas;
        // Each entry reads "cod_solicitacao=4", so the prefix is cut off by its length to leave
        // the bare code.
        for (const QStringList& l : linhas(rastreio, {"cod_solicitacao"}))
            achadas << l.first().mid(QStringLiteral("cod_solicitacao=").size());
        EXPECT_EQ(achadas, caso.solicitacoes) << caso.empresa << "/" << caso.os;
    }
}

// Texts longer than their field are shortened; they neither fail the trace nor cost a row, and the
// record count at the end is still 5. The customer's name of 60 characters fits its own field
// whole.
TEST_P(ServiceTrace, LongTextsAreCutToTheirFields)
{
    TConnection& c = connect(false);
    const QString nome(60, u'N');
    execute(QStringLiteral("UPDATE TCLIENTE SET NOME = '%1' WHERE CODIGO = 5").arg(nome));
    execute(
        "UPDATE TORCAMENTO SET N_ORCAMENTO = '12345678901234567890', VERSAO = 'V123456789' WHERE "
        "CODIGO = 300");
    const TRetornoPadrao r = RastreioServico(&c, 1, 10, &rastreio);
    ASSERT_TRUE(r.Result) << r.msg_retorno.toStdString();
    rastreio.first();
    // The untrimmed text has 103 characters: 11 for "Orçamento: ", 20 for the number, 1 for the
    // slash, 10 for the version, 1 for the hyphen and 60 for the name. The field keeps the first
    // 100, so the last three letters of the name are lost.
    const QString esperado = ("Orçamento: 12345678901234567890/V123456789-" + nome).left(100);
    EXPECT_EQ(rastreio.fieldByName("produzido_para").asString(), esperado);
    // Number, slash and version make 31 characters, so the cut falls inside the number and nothing
    // of the version remains.
    EXPECT_EQ(rastreio.fieldByName("numero_versao_orc").asString(), "1234567890")
        << "a field of ten characters";
    EXPECT_EQ(rastreio.fieldByName("cliente").asString(), nome);
    EXPECT_EQ(rastreio.recordCount(), 5);
}

// The budget and service steps have already posted their three rows when the stock query fails.
// The caller gets false together with those rows, and must look at the result to know that the
// list is incomplete.
TEST_P(ServiceTrace, FailingStepKeepsTheRowsOfTheEarlierOnes)
{
    TConnection& c = connect(false);
    // Only the stock step reads this column.
    execute("ALTER TABLE TSOL_MAX DROP QTDE_ENTREGUE_COMPROMET");
    const TRetornoPadrao r = RastreioServico(&c, 1, 10, &rastreio);
    EXPECT_FALSE(r.Result);
    EXPECT_TRUE(r.msg_retorno.startsWith(kErro)) << r.msg_retorno.toStdString();
    // The engine's own text has to follow the prefix. Its wording varies, so just its presence is
    // checked.
    EXPECT_GT(r.msg_retorno.size(), kErro.size());
    // The closing steps must run on the failure path too: the first row is current, nothing is
    // pending and the controls are enabled, as after a complete trace.
    EXPECT_EQ(rastreio.recNo(), 1);
    EXPECT_EQ(rastreio.state(), platform::DataSetState::Browse);
    EXPECT_FALSE(rastreio.controlsDisabled());
    EXPECT_EQ(linhas(rastreio, {"origem"}),
              QList<QStringList>({{"origem=Orçamento"}, {"origem=Orçamento"}, {"origem=Serviço"}}));

    // A second trace starts from an empty dataset again.
    execute("DELETE FROM TSOL_MAX_OS");
    // With the link table emptied, the first two steps succeed but find nothing, and the stock
    // step still fails on the dropped column. No new row can arrive, so an empty dataset proves
    // that the three rows of the first run were cleared.
    const TRetornoPadrao outra = RastreioServico(&c, 1, 10, &rastreio);
    EXPECT_FALSE(outra.Result);
    EXPECT_TRUE(rastreio.isEmpty());
}

// Repeats the ServiceTrace tests above for each engine the macro covers. The plain tests that
// follow are outside the fixture and do not depend on it.
INSTANTIATE_ON_REAL_ENGINES(ServiceTrace);

// ---------------------------------------------------------------- without a database

TEST(ServiceTraceStructure, NullDataSetRunsNoQuery)
{
    datatest::RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    // The recording is emptied after opening, so that statements sent by the opening itself, if
    // there are any, do not count in the checks below.
    c.recording->clear();
    const TRetornoPadrao r = RastreioServico(&c.conexao, 1, 10, nullptr);
    EXPECT_FALSE(r.Result);
    EXPECT_EQ(r.msg_retorno, "O clientdataset não está criado");
    // The dataset is checked before any SQL is sent, so a null one costs no query. The trace and
    // the structure function give the same message.
    EXPECT_TRUE(c.texts().isEmpty());
    EXPECT_EQ(EstruturaRastreioServico(nullptr).msg_retorno, "O clientdataset não está criado");
}

// A caller may pass a dataset already used for something else. The old field and its row must both
// be gone, and the dataset must be open and empty with the trace's own fields.
TEST(ServiceTraceStructure, ReshapesADataSetThatHadOtherFields)
{
    platform::ClientDataSet ds;
    ds.fieldDefs().add("antigo", platform::FieldType::Integer);
    ds.createDataSet();
    ds.appendRecord({1});
    ds.disableControls();  // a caller's own disabling is kept
    ASSERT_TRUE(EstruturaRastreioServico(&ds).Result);
    EXPECT_TRUE(ds.active());
    EXPECT_TRUE(ds.isEmpty());
    // Disabling is counted, so the call has to balance whatever it does to the counter. One enable
    // too many would redraw the caller's controls in the middle of its work.
    EXPECT_TRUE(ds.controlsDisabled());
    ds.enableControls();
    EXPECT_EQ(ds.findField("antigo"), nullptr);
    // With 36 fields, indexes 0 and 35 are the first and the last, which pins both ends of the
    // layout. A field added to the structure needs this count changed, and the last index too.
    ASSERT_EQ(ds.fieldCount(), 36);
    EXPECT_EQ(ds.fields().at(0)->fieldName(), "produzido_para");
    EXPECT_EQ(ds.fields().at(35)->fieldName(), "obs_para_producao");
    struct Caso {
        const char* campo;
        platform::FieldType tipo;
        int tamanho;
        QString rotulo;
    };
    // A sample of the layout, covering each type and both kinds of label. Sizes apply to text
    // fields, and the others report 0. Where no caption was given, as for obs and cod_produto, the
    // label is the field name itself.
    for (const Caso& caso : {
             Caso{"prev_entrega", platform::FieldType::DateTime, 0,
                  "Previsão de Entrega do Serviço"},
             Caso{"cod_solicitacao", platform::FieldType::Integer, 0, "Cód. Solicitação"},
             Caso{"n_servico", platform::FieldType::String, 10, "Nº do serviço"},
             Caso{"obs", platform::FieldType::String, 1998, "obs"},
             Caso{"cod_produto", platform::FieldType::Integer, 0, "cod_produto"},
             Caso{"qtde_prod_total", platform::FieldType::Float, 0, "Qtde. Produzida"},
             Caso{"versao_orcamento", platform::FieldType::String, 500, "versao_orcamento"},
         }) {
        const platform::Field& f = ds.fieldByName(caso.campo);
        EXPECT_EQ(f.dataType(), caso.tipo) << caso.campo;
        EXPECT_EQ(f.size(), caso.tamanho) << caso.campo;
        EXPECT_EQ(f.displayLabel(), caso.rotulo) << caso.campo;
    }
}

// The SQL is compared character by character, double spaces and trailing space included, so even a
// harmless change of layout in a query fails here. The recorded connection returns no rows for
// these queries, which the trace accepts as a success.
TEST(ServiceTraceSqlServerText, ThreeQueriesWithBoundValues)
{
    datatest::RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    c.recording->clear();
    platform::ClientDataSet ds;
    ASSERT_TRUE(RastreioServico(&c.conexao, 1, 10, &ds).Result);
    // The three queries share this filter on company and work order. What follows it sets them
    // apart: module 'P88' for budgets, 'M14' for services, and a free quantity above zero for
    // stock.
    const QString filtro =
        " where tos_solicitacao_necessidade.cod_empresa = ? and tos_solicitacao_necessidade.cod_os "
        "= ?";
    ASSERT_EQ(c.texts().size(), 3);
    EXPECT_EQ(
        c.texts()[0],
        "select tos_solicitacao_necessidade.cod_os, tos_solicitacao_necessidade.cod_solicitacao, "
        "tos_solicitacao_necessidade.guid_solicitacao, tsol_max.cod_produto, "
        "coalesce(tsol_max_os.qtde,0) as "
        "qtde_solicitada, tsol_max_os.qtde_entregue, tsol_max_os.guid_lm, tsol_max.situacao, "
        "tsol_max.dt_necessidade, torcamento.codigo as cod_orcamento, torcamento.n_orcamento as "
        "n_orcamento, "
        "torcamento.versao as versao_orcamento, torcamento_itens.descricao as "
        "descricao_item_orcamento, "
        "torcamento_itens.obs_para_producao,  torcamento.responsavel, "
        "torcamento.dt_previsao_entrega as "
        "prev_entrega_orc, torcamento.dt_aprovacao as data_aprovacao_orc, "
        "torcamento.cliente_entrega as "
        "cliente_entrega_orc, torcamento_itens.n_pedido,torcamento_itens.n_pedido_item,  "
        "tcliente.codigo as "
        "cod_cliente, tcliente.nome as nome_cliente, tos.codigo as cod_servico, tos.n_os as "
        "n_servico, "
        "tos.titulo as titulo_servico, tos_aux.codigo as cod_ordem_servico, "
        "tos_aux.cod_os_completo as "
        "cod_os_completo, tos_aux.subtitulo as descricao_ordem_servico, tos.qtde_prod_total from "
        "tos_solicitacao_necessidade inner join tsol_max_os on "
        "(tos_solicitacao_necessidade.guid_solicitacao "
        "= tsol_max_os.guid_pai)  inner join tsol_max on (tsol_max_os.guid_pai = "
        "tsol_max.guid_linha) left "
        "join torcamento on (torcamento.cod_empresa = tsol_max_os.cod_empresa) and "
        "(torcamento.codigo = "
        "tsol_max_os.cod_os) left join tcliente on (tcliente.cod_empresa = torcamento.cod_empresa) "
        "and "
        "(tcliente.codigo = torcamento.cod_cliente) left join torcamento_itens on "
        "(torcamento_itens.cod_empresa = tsol_max_os.cod_empresa) and (torcamento_itens.guid_linha "
        "= "
        "tsol_max_os.guid_lm) left join tos on (tos.cod_empresa = tsol_max_os.cod_empresa) and "
        "(tos.codigo = "
        "tsol_max_os.cod_os) left join tos_aux on (tos_aux.cod_empresa = tsol_max_os.cod_empresa) "
        "and "
        "(tos_aux.cod_os = tsol_max_os.cod_os) and (tos_aux.codigo = tsol_max_os.cod_os_aux)" +
            filtro +
            " and (tsol_max_os.modulo_origem = 'P88') order by "
            "tos_solicitacao_necessidade.cod_solicitacao ");
    // For the service query just the beginning of the column list and the end of the text are
    // compared. A change to the tables joined between them would not be noticed by this test.
    EXPECT_TRUE(c.texts()[1].startsWith(
        "select tos_solicitacao_necessidade.cod_os, tos_solicitacao_necessidade.cod_solicitacao, "
        "tos_solicitacao_necessidade.guid_solicitacao, tsol_max.cod_produto, "
        "coalesce(tsol_max_os.qtde,0) as "
        "qtde_solicitada, tsol_max_os.qtde_entregue, tsol_max_os.guid_lm, tsol_max.situacao, "
        "tsol_max.dt_necessidade, torcamento.codigo as cod_orcamento, torcamento.n_orcamento as "
        "n_orcamento, "
        "torcamento.versao as versao_orcamento, torcamento_itens.descricao as "
        "descricao_item_orcamento,  "
        "TORCAMENTO_ITENS.N_PEDIDO,TORCAMENTO_ITENS.N_PEDIDO_ITEM,  tcliente.codigo as "
        "cod_cliente, "));
    EXPECT_TRUE(c.texts()[1].endsWith(
        "(tos_aux.cod_os = tsol_max_os.cod_os) and (tos_aux.codigo = tsol_max_os.cod_os_aux)" +
        filtro +
        " and (tsol_max_os.modulo_origem = 'M14') order by "
        "tos_solicitacao_necessidade.cod_solicitacao"));
    // Stock rows do not go through the link table. The quantity is what was asked less what is
    // committed, and the condition at the end drops requests with nothing left, as with 3 - 3 = 0
    // for G2.
    EXPECT_EQ(
        c.texts()[2],
        " select tos_solicitacao_necessidade.cod_os, tos_solicitacao_necessidade.cod_solicitacao, "
        "tos_solicitacao_necessidade.guid_solicitacao, tsol_max.detalhe, tsol_max.situacao, "
        "tsol_max.obs, "
        "(tsol_max.qtde - coalesce(tsol_max.qtde_comprometida,0)) as qtde_solicitada, "
        "tsol_max.dt_necessidade, "
        "coalesce(tsol_max.qtde_comprometida,0) as qtde_solicitada_comprometida, "
        "(coalesce(tsol_max.qtde_entregue,0) - coalesce(tsol_max.qtde_entregue_compromet,0)) as "
        "qtde_entregue, "
        "tos.dt_prevista as prev_entrega,  (coalesce(tsol_max.qtde,0) - "
        "coalesce(tsol_max.qtde_comprometida,0)) "
        "as qtde_solicitada_disponivel, tos.qtde_prod_total from tos_solicitacao_necessidade inner "
        "join tsol_max "
        "on (tos_solicitacao_necessidade.guid_solicitacao = tsol_max.guid_linha) inner join tos on "
        " "
        "(tos_solicitacao_necessidade.cod_empresa = tos.cod_empresa) and  "
        "(tos_solicitacao_necessidade.cod_os = "
        "tos.codigo)" +
            filtro +
            " and ((coalesce(tsol_max.qtde, 0) - coalesce(tsol_max.qtde_comprometida, 0)) > 0) "
            "order by "
            "tos_solicitacao_necessidade.cod_solicitacao");
    // Company and work order are the two bound values of each statement, in that order. The module
    // codes and the zero of the stock condition are part of the text.
    for (const auto& s : c.recording->statements)
        EXPECT_EQ(s.values, QVariantList({1, 10}));
}

// A work order of zero turns the company into null as well, although 7 was passed. In SQL a
// comparison with null is not true for any row, so the three queries still run and return nothing,
// which is why such a trace succeeds empty.
TEST(ServiceTraceSqlServerText, WorkOrderZeroBindsNulls)
{
    datatest::RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    c.recording->clear();
    platform::ClientDataSet ds;
    ASSERT_TRUE(RastreioServico(&c.conexao, 7, 0, &ds).Result);
    ASSERT_EQ(c.recording->statements.size(), 3);
    for (const auto& s : c.recording->statements) {
        ASSERT_EQ(s.values.size(), 2);
        EXPECT_TRUE(s.values[0].isNull());
        EXPECT_TRUE(s.values[1].isNull());
    }
}

TEST(ServiceTraceSqlServerText, FirstFailureStopsTheTrace)
{
    datatest::RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    c.recording->clear();
    // The failure is tied to a piece of text found in the budget query alone, so it strikes the
    // first of the three steps.
    c.recording->fail("modulo_origem = 'P88'", "Invalid object name 'tsol_max_os'.");
    platform::ClientDataSet ds;
    const TRetornoPadrao r = RastreioServico(&c.conexao, 1, 10, &ds);
    EXPECT_FALSE(r.Result);
    EXPECT_TRUE(r.msg_retorno.startsWith(kErro + "Invalid object name 'tsol_max_os'."))
        << r.msg_retorno.toStdString();
    // The failed statement is itself recorded, which makes the count 1 and not 0.
    EXPECT_EQ(c.texts().size(), 1) << "the later steps do not run";
    // The structure is created before the first query, so even a trace that fails at once leaves
    // an open dataset with no rows.
    EXPECT_TRUE(ds.active());
    EXPECT_TRUE(ds.isEmpty());

    // A null connection is reported through the result like any other failure, with the same
    // prefix, and does not reach the caller as an exception.
    const TRetornoPadrao semConexao = RastreioServico(nullptr, 1, 10, &ds);
    EXPECT_FALSE(semConexao.Result);
    EXPECT_TRUE(semConexao.msg_retorno.startsWith(kErro));
}

// Here the query succeeds and the copying fails, for lack of columns such as cod_produto. The row
// under way must be discarded, unlike finished rows, which stay when a later step fails.
TEST(ServiceTraceSqlServerText, RowThatCannotBeCopiedLeavesNoHalfRow)
{
    datatest::RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    c.recording->clear();
    // A budget answer that lacks most of its columns: the copy fails after the row was begun.
    c.recording->answer("modulo_origem = 'P88'",
                        {"cod_solicitacao", "n_orcamento", "versao_orcamento", "nome_cliente"},
                        {{1, QStringLiteral("7"), QString(), QStringLiteral("Cliente")}});
    platform::ClientDataSet ds;
    const TRetornoPadrao r = RastreioServico(&c.conexao, 1, 10, &ds);
    EXPECT_FALSE(r.Result);
    EXPECT_TRUE(r.msg_retorno.startsWith(kErro)) << r.msg_retorno.toStdString();
    // Browse state together with an empty dataset shows that the pending insert was cancelled. Had
    // it been left open, the state would be Insert; had it been posted, there would be one partly
    // filled row.
    EXPECT_EQ(ds.state(), platform::DataSetState::Browse);
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_FALSE(ds.controlsDisabled());
}

}  // namespace
