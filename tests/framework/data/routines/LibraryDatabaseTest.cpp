/*
 * Runs the library's database routines on real engines: settings kept in TINI, the company time
 * zone, the file digest check and the rewriting of row limits. The database tests connect first,
 * prepare rows with plain SQL where they need them, and often read the tables directly, so that
 * stored data is checked apart from the routine's own reading. The row limit is tested twice, as
 * pure text for several database kinds and then by running the rewritten select.
 */
#include <QFile>

#include "framework/data/ZOLQuery.h"
#include "framework/data/routines/DatabaseRoutines.h"
#include "framework/data/routines/SettingsTable.h"
#include "framework/library/Exception.h"
#include "framework/library/Files.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/DatabaseFixture.h"

using namespace zol;
using datatest::DatabaseTest;

namespace {

using SettingsTable = DatabaseTest;

TEST_P(SettingsTable, WriteTwiceLeavesOneRow)
{
    TConnection& c = connect(false);
    INIGravaStringBanco("PESQUISA_TCLIENTE_1", "FILTRO", "nome like 'a%'", &c);
    // The second write has to update the row of the first. The new value mixes accents, double
    // quotes and a semicolon to show that it comes back unchanged.
    INIGravaStringBanco("PESQUISA_TCLIENTE_1", "FILTRO", "Ação \"nova\"; ok", &c);
    EXPECT_EQ(count("TINI"), 1);
    EXPECT_EQ(INILeStringBanco("PESQUISA_TCLIENTE_1", "FILTRO", "padrão", &c), "Ação \"nova\"; ok");
    // The same value again finds the row too (rows matched, not rows changed).
    INIGravaStringBanco("PESQUISA_TCLIENTE_1", "FILTRO", "Ação \"nova\"; ok", &c);
    EXPECT_EQ(count("TINI"), 1);
}

TEST_P(SettingsTable, QuotesInSectionAndKeyAreData)
{
    TConnection& c = connect(false);
    const QString secao = "TELA'; DELETE FROM TINI; --";
    // This row is the witness: if the section text were run as SQL it would be deleted, and the
    // count below would not be 2.
    INIGravaStringBanco("OUTRA", "K", "v", &c);
    INIGravaStringBanco(secao, "CH'AVE", "valor", &c);
    EXPECT_EQ(count("TINI"), 2);
    EXPECT_EQ(INILeStringBanco(secao, "CH'AVE", "", &c), "valor");
    EXPECT_EQ(scalar("select SESSAO from TINI where CHAVE = 'CH''AVE'").toString(), secao);
}

TEST_P(SettingsTable, EmptyValueAndMissingRowGiveTheDefault)
{
    TConnection& c = connect(false);
    EXPECT_EQ(INILeStringBanco("S", "NADA", "padrão", &c), "padrão");
    INIGravaStringBanco("S", "K", "algo", &c);
    // Overwrites the row and does not delete it, so the count stays at 1 although the read then
    // gives the default.
    INIGravaStringBanco("S", "K", "", &c);
    EXPECT_EQ(count("TINI"), 1);
    EXPECT_EQ(INILeStringBanco("S", "K", "padrão", &c), "padrão");
    EXPECT_FALSE(scalar("select VALOR from TINI").isNull())
        << "stored as an empty value, not as null";
}

TEST_P(SettingsTable, WithoutAConnection)
{
    // A null connection is accepted: the write returns without raising.
    INIGravaStringBanco("S", "K", "v", nullptr);
    EXPECT_EQ(INILeStringBanco("S", "K", "padrão", nullptr), "");
}

TEST_P(SettingsTable, ValuesOtherProgramsWroteIn8Bits)
{
    TConnection& c = connect(false);
    QSqlQuery q(db->database());
    ASSERT_TRUE(q.prepare("INSERT INTO TINI (SESSAO, CHAVE, VALOR) VALUES ('S', 'K', ?)"));
    // Bound as a byte array so that the bytes reach the table as they are; a QString would be
    // encoded by the driver. E7 E3 is not valid UTF-8, so the reader must recognise the 8-bit text
    // and convert it.
    q.bindValue(0, QByteArray("A\xe7\xe3o"));  // "Ação" in Windows-1252
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    EXPECT_EQ(INILeStringBanco("S", "K", "", &c), "Ação");
}

TEST_P(SettingsTable, MissingTableReachesTheCaller)
{
    TConnection& c = connect(false);
    execute("DROP TABLE TINI");
    // A missing table is an error for both calls; the read must not hide it by returning its
    // default.
    EXPECT_THROW(INIGravaStringBanco("S", "K", "v", &c), std::exception);
    EXPECT_THROW(INILeStringBanco("S", "K", "v", &c), std::exception);
}

INSTANTIATE_ON_REAL_ENGINES(SettingsTable);

using CompanyRoutines = DatabaseTest;

TEST_P(CompanyRoutines, TimeZoneOfTheCompany)
{
    TConnection& c = connect(false);
    // The blanks around the state code are ignored.
    EXPECT_EQ(RetornaFusoHorario(&c, " SP ", 1), "-03:00");
    EXPECT_EQ(RetornaFusoHorario(&c, "DF", 1), "-04:00");
    execute("UPDATE TEMPRESA SET HORARIO_VERAO = 1 WHERE CODIGO = 1");
    // The summer time flag of the company moves the result one hour forward: SP goes from -03:00
    // to -02:00.
    EXPECT_EQ(RetornaFusoHorario(&c, "SP", 1), "-02:00");
    EXPECT_EQ(RetornaFusoHorario(&c, "AM", 1), "-03:00");
    // There is no company 99, and the routine raises instead of assuming an offset.
    EXPECT_THROW(RetornaFusoHorario(&c, "SP", 99), Exception);
}

TEST_P(CompanyRoutines, FileUpToDateByItsDigest)
{
    TConnection& c = connect(false);
    // The folder carries its own trailing slash because the file name is joined straight onto it.
    const QString pasta = inst.root() + "/";
    QFile arquivo(pasta + "Relatorio.fr3");
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("conteudo do relatorio");
    arquivo.close();
    const QString digest = md5Arquivo(pasta + "Relatorio.fr3");
    EXPECT_FALSE(VerificaArquivoAtualizado(&c, pasta, "Relatorio.fr3")) << "nothing registered";
    // The name is registered in capitals while the calls pass "Relatorio.fr3", so the lookup must
    // not depend on the case of the name.
    execute(QStringLiteral("INSERT INTO TARQ_VER (ARQUIVO, MD5) VALUES ('RELATORIO.FR3', '%1')")
                .arg(digest));
    EXPECT_TRUE(VerificaArquivoAtualizado(&c, pasta, "Relatorio.fr3"));
    // The digest, unlike the name, is compared with its case, so the same digest in capitals
    // counts as out of date.
    execute(QStringLiteral("UPDATE TARQ_VER SET MD5 = '%1'").arg(digest.toUpper()));
    EXPECT_FALSE(VerificaArquivoAtualizado(&c, pasta, "Relatorio.fr3"))
        << "the comparison is exact";
    // This file is not on disk, which raises; a file that exists but is not registered gives
    // false.
    EXPECT_THROW(VerificaArquivoAtualizado(&c, pasta, "Outro.fr3"), Exception);
}

TEST_P(CompanyRoutines, ConnectionLineMasksThePassword)
{
    TConnection& c = connect(false);
    const QString linha = TipoBancoString(&c);
    EXPECT_FALSE(linha.contains(login.password));
    if (isFirebird())
        EXPECT_EQ(linha, "tbInterbase SYSDBA ******  " + login.path + login.database);
    else
        EXPECT_EQ(linha, "tbMySQL " + login.user + " ****** " + login.database);
}

INSTANTIATE_ON_REAL_ENGINES(CompanyRoutines);

// ---------------------------------------------------------------- row limits

TEST(RowLimit, FirstClauseInEachKindsForm)
{
    struct Caso {
        TTipoBanco tipo;
        QString select, esperado;
    };
    const QString q = "select first 10 codigo from tcliente order by nome";
    // SQL Server takes the limit in place, MySQL at the end of the statement. Oracle needs an
    // outer select, because ROWNUM is assigned before the sort; a limit of 1 is written with "="
    // and larger ones with "<=". Cutting the clause out leaves the blanks on both sides, hence the
    // double spaces in the expected text.
    for (const Caso& c : {
             Caso{tbSQLServer, q, "select  TOP 10 codigo from tcliente order by nome"},
             Caso{tbMySQL, q, "select  codigo from tcliente order by nome limit 10"},
             Caso{tbOracle, q,
                  "Select *  from ( select  codigo from tcliente order by nome) where ROWNUM  <= "
                  "10"},
             Caso{tbOracle, "SELECT FIRST 1 x FROM t",
                  "Select *  from ( SELECT  x FROM t) where ROWNUM  = 1 "},
             Caso{tbInterbase, q, q},
             Caso{tbODBC, q, q},
             // Every occurrence of the clause, any case.
             Caso{tbSQLServer, "select FIRST 2 a from t union select first 2 b from u",
                  "select  TOP 2 a from t union select  TOP 2 b from u"},
             // Concatenation becomes SQL Server's "+" there only, with or without a clause.
             Caso{tbSQLServer, "select a || b from t", "select a + b from t"},
             Caso{tbMySQL, "select a || b from t", "select a || b from t"},
             Caso{tbSQLServer, "select first 3 a||b from t", "select  TOP 3 a+b from t"},
             // A word that merely contains it is no clause.
             Caso{tbMySQL, "select firstname from t", "select firstname from t"},
         })
        EXPECT_EQ(AjustaSelectFrist(c.tipo, c.select), c.esperado)
            << c.tipo << ": " << c.select.toStdString();
    // The overload taking an int must agree with the enum one, and numbers outside the enum, such
    // as 17 and -1, leave the select as it is.
    EXPECT_EQ(AjustaSelectFrist(int(tbMySQL), q), AjustaSelectFrist(tbMySQL, q));
    EXPECT_EQ(AjustaSelectFrist(17, q), q);
    EXPECT_EQ(AjustaSelectFrist(-1, q), q);
}

using RowLimitOnTheEngine = DatabaseTest;

TEST_P(RowLimitOnTheEngine, RewrittenSelectRunsAndLimits)
{
    TConnection& c = connect(false);
    for (int i = 1; i <= 5; ++i)
        execute(QStringLiteral("INSERT INTO TCIDADE (CODIGO, NOME) VALUES (%1, 'C%1')").arg(i));
    TZOLQuery query(&c);
    query.setSql(AjustaSelectFrist(c.TipoBanco(),
                                   "select first 2 codigo from tcidade order by codigo desc"));
    query.open();
    QList<int> codigos;
    for (query.first(); !query.eof(); query.next())
        codigos << query.fieldByName("codigo").asInteger();
    // Codes 1 to 5 sorted downwards and cut to two give 5 and 4. A limit applied before the sort
    // could give other rows.
    EXPECT_EQ(codigos, QList<int>({5, 4})) << query.sql().toStdString();
}

INSTANTIATE_ON_REAL_ENGINES(RowLimitOnTheEngine);

}  // namespace
