// What the search window sends to SQL Server, checked as text through a driver that records
// every statement: the system's own texts, the typed value always bound.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "framework/data/DictionaryIndex.h"
#include "framework/library/Globals.h"
#include "framework/ui/dataaware/TBData.h"
#include "framework/ui/search/RadioGroup.h"
#include "framework/ui/search/UPesquisa.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/framework/RecordedConnection.h"
#include "tests/support/framework/SampleDictionary.h"

using namespace zol;

namespace {

// Runs the window with no database behind it. SetUp pairs fragments of SQL with the rows to return
// for them, janela() opens the window on these answers, and each test then compares the statement
// and bound values that busca() picks from the recording. The SQL is compared character by
// character, spacing included.
class SqlServerSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        conexao.Open();
        ASSERT_TRUE(conexao.Connected());
        XTabelasSistema = tabletest::dicionarioDeExemplo();
        // The index is rebuilt whenever XTabelasSistema changes, here and in TearDown, so that
        // lookups match the current dictionary.
        ReindexaDicionario();
        XCodEmpresa = 1;
        XCodUsuario = 7;
        // The column list names SPESQAUX too: it is answered first.
        recording->answer(
            "FROM SATRIB", {"SEQUENCIA_PESQUISA", "SEQUENCIA", "NOME", "TAMANHO", "PRINCIPAL"},
            {{1000, 3, QString("NOME"), 60, 0}, {1000, 8, QString("DATA_CADASTRO"), 0, 0}});
        recording->answer("from spesq", {"ARQUIVO", "SEQ", "NOMEPESQUISA", "INDICE", "TITULO"},
                          {{QString("TCLIENTE"), 1, QString("TCLIENTE_P_NOME"),
                            QString("COD_EMPRESA;NOME"), QString("Nome")},
                           {QString("TCLIENTE"), 2, QString("TCLIENTE_P_DATA"),
                            QString("COD_EMPRESA;DATA_CADASTRO"), QString("Data")}});
        recording->answer("sarquivo", {"Habilita"}, {{0}});
        // Answers that the phonetic function exists, which the phonetic search asks before using
        // it.
        recording->answer("object_id('funFonetica'", {"existe"}, {{1}});
        recording->answer("from TCLIENTE", {"COD_EMPRESA", "CODIGO", "NOME", "DATA_CADASTRO"},
                          {{1, 1, QString("ANA"), QDateTime(QDate(2024, 5, 10), QTime())}});
    }
    void TearDown() override
    {
        // These are globals shared by every test in the program, so they are put back to empty and
        // zero.
        XTabelasSistema.clear();
        ReindexaDicionario();
        XCodEmpresa = 0;
        XCodUsuario = 0;
    }

    std::unique_ptr<TFMPesquisa> janela(const QString& nomePesquisa)
    {
        auto j = std::make_unique<TFMPesquisa>();
        j->setConexoes(&conexao, &conexao);
        // The table and definition name are set before show(), since the window loads its
        // definitions while opening.
        j->Xtabela = "TCLIENTE";
        j->XNomePesquisa = nomePesquisa;
        j->show();
        // EXPECT_TRUE is used because an ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(QTest::qWaitFor([&j] { return j->ativada(); }));
        // Forgets the statements sent while opening, so a test sees only what its own search
        // sends.
        recording->clear();
        return j;
    }

    // The search statement sent, with its bound values.
    testsupport::SqlRecording::Statement busca() const
    {
        // Returns the first match, so a test that searches twice must clear the recording in
        // between. With no match, the failure lists everything sent and an empty statement is
        // returned, letting the caller go on.
        for (const auto& s : recording->statements)
            if (s.sql.contains("from TCLIENTE Where"))
                return s;
        ADD_FAILURE() << "no search among " << recording->texts().join('\n').toStdString();
        return {};
    }

    // Declared before the two references below because they bind to its members, and members are
    // initialised in declaration order.
    datatest::RecordedConnection sqlServer{tbSQLServer};
    std::shared_ptr<testsupport::SqlRecording>& recording = sqlServer.recording;
    TConnection& conexao = sqlServer.conexao;
};

TEST_F(SqlServerSearch, TextSearchWithTheSystemsCollation)
{
    auto j = janela("NOME");
    j->EPesquisa->setText("ANA");
    QTest::keyClick(j->EPesquisa, Qt::Key_Return);
    const auto s = busca();
    EXPECT_EQ(s.sql,
              "select COD_EMPRESA, CODIGO, NOME, DATA_CADASTRO from TCLIENTE Where cod_empresa = ? "
              "and NOME like  ?  "
              "COLLATE Latin1_General_CI_AI  order by COD_EMPRESA,NOME");
    // Values follow the order of the placeholders: company 1, then the text. The initial option is
    // "starts with", so the wildcard is only at the end, and it travels inside the value, not in
    // the SQL.
    EXPECT_EQ(s.values, QVariantList({1, QString("ANA%")}));

    recording->clear();
    j->cbBuscaFonetica->setChecked(true);
    // Option 2 matches anywhere, so "ANA" is bound as "%ANA%". The phonetic function is applied to
    // both the column and the typed value.
    j->RGOpcao->setItemIndex(2);
    QTest::keyClick(j->EPesquisa, Qt::Key_Return);
    const auto f = busca();
    EXPECT_EQ(
        f.sql,
        "select COD_EMPRESA, CODIGO, NOME, DATA_CADASTRO from TCLIENTE Where cod_empresa = ? and "
        "dbo.funFonetica(NOME) like  dbo.funFonetica( ?  COLLATE Latin1_General_CI_AI  )  order by "
        "COD_EMPRESA,NOME");
    EXPECT_EQ(f.values, QVariantList({1, QString("%ANA%")}));
    EXPECT_TRUE(recording->texts().front().contains("object_id('funFonetica','FN' )"))
        << "the function is checked first";
}

TEST_F(SqlServerSearch, DateSearchSendsTheDateMonthFirst)
{
    auto j = janela("DATA");
    ASSERT_FALSE(j->TBData1->isHidden());
    j->TBData1->setDate(QDate(2024, 5, 10));
    QTest::keyClick(j->TBData1, Qt::Key_Return);
    const auto s = busca();
    EXPECT_EQ(
        s.sql,
        "select COD_EMPRESA, CODIGO, NOME, DATA_CADASTRO from TCLIENTE Where cod_empresa = ? and "
        "DATA_CADASTRO =  ?  order by COD_EMPRESA,DATA_CADASTRO");
    // 10 May 2024 is bound as text with the month first, "05/10/2024". The comparison is a plain
    // equality, with no wildcard and no collation.
    EXPECT_EQ(s.values, QVariantList({1, QString("05/10/2024")}));
}

}  // namespace
