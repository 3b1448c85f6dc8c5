// What a table does by itself around its changes, in a program that only opens a connection
// and tables (no start-up call): the deletion's table log and the physical lookup copies,
// pushed after an apply and recomputed for one record, on the real engines.

#include <memory>
#include <set>

#include "framework/data/QEPConnection.h"
#include "framework/data/table/PhysicalLookup.h"
#include "framework/library/Globals.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/TableFixture.h"

using namespace zol;

namespace {

class Services : public tabletest::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        static std::set<int> feitas;  // engines
        if (feitas.insert(int(GetParam())).second)
            execute(
                "CREATE TABLE TLOG_ZOL (COD_EMPRESA INTEGER, TABELA VARCHAR(60), USUARIO "
                "VARCHAR(60), CODIGO INTEGER, CHAVE_PRIMARIA VARCHAR(200), DATA DATE, OPERACAO "
                "VARCHAR(20), HORA TIME, LOG " +
                QString(isFirebird() ? "BLOB SUB_TYPE TEXT" : "LONGTEXT") + ")");
        execute("DELETE FROM TLOG_ZOL");
        comServicosDaTabela();
    }
    void TearDown() override
    {
        XUsuario.clear();
        XIgnoraLogZOL = false;
        TableTest::TearDown();
    }
};

TEST_P(Services, DeletionLogsOnlyPendingChangesOfLoggedFields)
{
    cidades({"1|Velho|SP", "2|Santos|SP", "3|Recife|PE"});
    auto tb = aberta("TCIDADE", "CODIGO = 1");
    tb->_AplicaUpdates = false;
    tb->edit();
    tb->fieldByName("NOME").setAsString("Novo");
    tb->post();
    tb->deleteRecord();
    tb->ApplyUpdates(-1);
    ASSERT_EQ(count("TLOG_ZOL"), 1);
    EXPECT_EQ(
        count(
            "TLOG_ZOL",
            "COD_EMPRESA = 1 AND TABELA = 'TCIDADE' AND USUARIO = 'UTILITARIO_ZOL' AND CODIGO = 0 "
            "AND CHAVE_PRIMARIA = '1' AND OPERACAO = 'APAGAR' AND DATA IS NOT NULL AND HORA IS NOT "
            "NULL"),
        1);
    EXPECT_EQ(scalar("SELECT LOG FROM TLOG_ZOL").toString(), "NOME: De Novo  Para (Velho)\r\n");

    auto semMudanca = aberta("TCIDADE", "CODIGO = 2");
    semMudanca->deleteRecord();
    EXPECT_EQ(count("TLOG_ZOL"), 1) << "nothing pending, nothing logged";

    XIgnoraLogZOL = true;
    auto ignorado = aberta("TCIDADE", "CODIGO = 3");
    ignorado->_AplicaUpdates = false;
    ignorado->edit();
    ignorado->fieldByName("UF").setAsString("RJ");
    ignorado->post();
    ignorado->deleteRecord();
    ignorado->ApplyUpdates(-1);
    EXPECT_EQ(count("TLOG_ZOL"), 1);
    EXPECT_EQ(count("TCIDADE"), 0);
}

// A changed source is pushed into the copies that follow it, and a copy is recomputed for one
// row from its source: a copy of one column, and one of a lookup that returns several
// ("NOME;UF"), which holds the first as its fill gives it. The connection lists the copies a
// post watches as it loads them from the dictionary.
TEST_P(Services, ChangedSourceIsPushedIntoTheCopiesThatFollowIt)
{
    auto retornoDaCopia = [&](const QString& retorno) {
        execute("UPDATE SATRIB SET LOOKUP_CP_RETORNO = '" + retorno +
                "' WHERE ARQUIVO = 'TCLIENTE' AND NOME = 'NOME_CIDADE'");
        conexao().AtualizaSAtrib();
    };
    std::shared_ptr<void> restaura(nullptr, [&](void*) { retornoDaCopia("NOME"); });

    for (const QString retorno : {"NOME", "NOME;UF"}) {
        SCOPED_TRACE(retorno.toStdString());
        execute("DELETE FROM TCLIENTE");
        execute("DELETE FROM TCIDADE");
        clientes();
        retornoDaCopia(retorno);
        auto cidade = aberta("TCIDADE", "CODIGO = 1");
        cidade->edit();
        cidade->fieldByName("NOME").setAsString("Campinas do Sul");
        cidade->post();
        EXPECT_EQ(count("TCLIENTE", "NOME_CIDADE = 'Campinas do Sul'"), 2);
        EXPECT_EQ(count("TCLIENTE", "CODIGO = 2 AND NOME_CIDADE = 'Santos'"), 1);

        cidade->_IgnoraAtualizacaoLookupFisico = true;
        cidade->edit();
        cidade->fieldByName("NOME").setAsString("Outra");
        cidade->post();
        EXPECT_EQ(count("TCLIENTE", "NOME_CIDADE = 'Campinas do Sul'"), 2);

        // A change of any column of the list starts the push: of the state, for "NOME;UF".
        cidade->_IgnoraAtualizacaoLookupFisico = false;
        cidade->edit();
        cidade->fieldByName("UF").setAsString("RS");
        cidade->post();
        EXPECT_EQ(count("TCLIENTE", "NOME_CIDADE = 'Outra'"), retorno == "NOME" ? 0 : 2);

        execute("UPDATE TCLIENTE SET NOME_CIDADE = 'velho'");
        AtualizaLookupFisico(*tabela("TCLIENTE"), "TCLIENTE", "COD_EMPRESA;CODIGO", "1;2");
        EXPECT_EQ(scalar("SELECT NOME_CIDADE FROM TCLIENTE WHERE CODIGO = 2").toString(), "Santos");
        EXPECT_EQ(count("TCLIENTE", "NOME_CIDADE = 'velho'"), 2) << "the other records are left";
    }
}

// A copy whose return list holds a name that is not a plain name is pushed neither way, as
// its fill reads nothing for it: the copies keep their text.
TEST_P(Services, ACopyWhoseReturnListHoldsABadNameIsPushedNeitherWay)
{
    const auto retorno = [&](const QString& lista) {
        execute("UPDATE SATRIB SET LOOKUP_CP_RETORNO = '" + lista +
                "' WHERE ARQUIVO = 'TCLIENTE' AND NOME = 'NOME_CIDADE'");
    };
    std::shared_ptr<void> restaura(nullptr, [&](void*) { retorno("NOME"); });
    retorno("NOME;UF or 1=1");
    clientes();
    execute("UPDATE TCLIENTE SET NOME_CIDADE = 'velho'");
    AtualizaLookupFisicoRegistroPosicionado(*aberta("TCIDADE", "CODIGO = 1"));
    AtualizaLookupFisico(*tabela("TCLIENTE"), "TCLIENTE", "COD_EMPRESA;CODIGO", "1;1");
    EXPECT_EQ(count("TCLIENTE", "NOME_CIDADE = 'velho'"), 3);
}

TEST_P(Services, PushWritesTheCopiedFieldsType)
{
    execute("CREATE TABLE TEST_ORIGEM_" + QString::number(int(GetParam())) +
            " (CODIGO INTEGER NOT NULL, DATA DATE)");
    const QString origem = "TEST_ORIGEM_" + QString::number(int(GetParam()));
    const QString copia = "TEST_COPIA_" + QString::number(int(GetParam()));
    execute("CREATE TABLE " + copia +
            " (CODIGO INTEGER NOT NULL, COD_ORIGEM INTEGER, DATA_ORIGEM DATE, DATAS_ORIGEM DATE)");
    dicionario(origem, {{"CODIGO", "ftInteger", 0, true}, {"DATA", "ftDate"}});
    dicionario(copia,
               {{"CODIGO", "ftInteger", 0, true},
                {"COD_ORIGEM", "ftInteger"},
                {"DATA_ORIGEM", "ftDate", 0, false, "", qPrintable(origem), "DATA", true},
                {"DATAS_ORIGEM", "ftDate", 0, false, "", qPrintable(origem), "DATA;CODIGO", true},
                {"SEM_LIGACAO", "ftDate", 0, false, "", qPrintable(origem), "DATA", true}});
    ligacao(copia, "DATA_ORIGEM", "COD_ORIGEM", "CODIGO");
    ligacao(copia, "DATAS_ORIGEM", "COD_ORIGEM", "CODIGO");
    execute("INSERT INTO " + origem + " VALUES (1, '2024-02-29')");
    execute("INSERT INTO " + copia + " VALUES (10, 1, NULL, NULL)");
    execute("INSERT INTO " + copia + " VALUES (11, 2, NULL, NULL)");

    AtualizaLookupFisicoRegistroPosicionado(*aberta(origem, "CODIGO = 1"));
    for (const char* campo : {"DATA_ORIGEM", "DATAS_ORIGEM"}) {
        SCOPED_TRACE(campo);
        EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = 10").arg(campo, copia))
                      .toDate(),
                  QDate(2024, 2, 29));
        EXPECT_TRUE(scalar(QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = 11").arg(campo, copia))
                        .isNull());
    }
}

TEST_P(Services, LookupColumnsRecomputedForOneRecordWithItsKeyBound)
{
    clientes();
    execute("UPDATE TCLIENTE SET NOME_CIDADE = 'velho'");
    auto tb = tabela("TCLIENTE");
    AtualizaLookupFisico(*tb, "TCLIENTE", "COD_EMPRESA;CODIGO", "1;1");
    EXPECT_EQ(scalar("SELECT NOME_CIDADE FROM TCLIENTE WHERE CODIGO = 1").toString(), "Campinas");
    EXPECT_EQ(scalar("SELECT UF_CIDADE FROM TCLIENTE WHERE CODIGO = 1").toString(), "SP");
    EXPECT_EQ(count("TCLIENTE", "NOME_CIDADE = 'velho'"), 2) << "the other records are left";

    execute(
        "INSERT INTO TCONTATO (COD_EMPRESA, NOME, COD_CIDADE, FONE) VALUES (1, 'D''Ávila', 2, "
        "'1')");
    execute("INSERT INTO TCONTATO (COD_EMPRESA, NOME, COD_CIDADE, FONE) VALUES (1, 'D', 2, '1')");
    AtualizaLookupFisico(*tb, "TCONTATO", "COD_EMPRESA;NOME", "1;D'Ávila");
    EXPECT_EQ(scalar("SELECT NOME_CIDADE FROM TCONTATO WHERE NOME = 'D''Ávila'").toString(),
              "Santos");
    EXPECT_TRUE(scalar("SELECT NOME_CIDADE FROM TCONTATO WHERE NOME = 'D'").isNull());
}

INSTANTIATE_ON_TABLE_ENGINES(Services);

}  // namespace
