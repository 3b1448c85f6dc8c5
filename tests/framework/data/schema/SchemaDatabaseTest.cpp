// Tables, keys and indexes brought in line with the dictionary on the real engines.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "framework/data/Registro.h"
#include "framework/data/schema/Indexes.h"
#include "framework/data/schema/TableFiles.h"
#include "framework/data/schema/TableStructure.h"
#include "framework/library/Exception.h"
#include "platform/dataset/Field.h"
#include "tests/framework/data/schema/SchemaFixture.h"
#include "tests/support/Files.h"

using namespace zol;

namespace {

using schematest::Coluna;

// These tests drive the creation, alteration, indexing, copying and backup of tables on real
// engines, then check the database or the folder itself. A test usually writes dictionary rows
// with dicionario(), calls one of the structure functions through the shared table object and
// connection, and reads back columns, counts or indexes. Each test runs with a temporary folder as
// the current directory, because creating a table leaves its statement there. The last test works
// on table files in a data folder instead, which it finds through a stored setting.
class Structure : public schematest::SchemaTest {
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        tb = tabela("TCIDADE");
        QDir::setCurrent(pasta.path());  // where the statement of a creation is left
    }
    void TearDown() override
    {
        // The old directory comes back before the members are destroyed, so the process is no
        // longer inside the temporary folder when QTemporaryDir removes it.
        QDir::setCurrent(antes);
        SchemaTest::TearDown();
    }

    std::unique_ptr<TTB> tb;
    QTemporaryDir pasta;
    // Initialised while the fixture is constructed, which is before SetUp changes the directory.
    QString antes = QDir::currentPath();
};

TEST_P(Structure, CreatesTheTableTheDictionaryDescribes)
{
    // Each entry gives name, type, size, whether it is a key field, and default. SIGLA is a key
    // field with a default and CODIGO a key field without one, a difference the inserts below rely
    // on.
    dicionario("TEST_CRIA", {{"SIGLA", "ftString", 3, true, "br"},
                             {"CODIGO", "ftInteger", 0, true},
                             {"NOME", "ftString", 0, false, "sem nome"},
                             {"QTDE", "ftInteger", 0, false, "7"},
                             {"VALOR", "ftSistemaFloatVlUnitario"},
                             {"DATA", "ftDate", 0, false, "hoje"},
                             {"MOMENTO", "ftDateTime"},
                             {"HORA", "ftTime"},
                             {"OBS", "ftMemo"},
                             {"TOTAL", "ftAggregate"}});
    CriaTabela(*tb, conexao(), "test_cria", false);
    // The columns keep the dictionary's order, and TOTAL is missing because an aggregate has no
    // physical column.
    EXPECT_EQ(colunas("TEST_CRIA"), QStringList({"SIGLA", "CODIGO", "NOME", "QTDE", "VALOR", "DATA",
                                                 "MOMENTO", "HORA", "OBS"}));
    // The statement file is written even when the creation succeeds.
    EXPECT_TRUE(QFile::exists(pasta.filePath("erroCria.sql")));

    // SIGLA is left out although it is not null: its default fills it.
    execute("INSERT INTO TEST_CRIA (CODIGO, VALOR, OBS) VALUES (1, 1.2345, 'texto longo')");
    // Defaults are written in upper case.
    EXPECT_EQ(scalar("SELECT SIGLA FROM TEST_CRIA").toString(), "BR");
    EXPECT_EQ(scalar("SELECT NOME FROM TEST_CRIA").toString(), "SEM NOME");
    EXPECT_EQ(scalar("SELECT QTDE FROM TEST_CRIA").toInt(), 7);
    EXPECT_NEAR(scalar("SELECT VALOR FROM TEST_CRIA").toDouble(), 1.2345, 1e-9);
    // CODIGO is the column left out here, and with no default to fill it the row is refused.
    EXPECT_THROW(execute("INSERT INTO TEST_CRIA (SIGLA) VALUES ('X')"), std::runtime_error)
        << "key columns are not null";

    // Made already: nothing is sent, not even the statement file.
    QFile::remove(pasta.filePath("erroCria.sql"));
    // The file was removed just before, so finding it again would mean that a second creation had
    // been attempted. The false result tells the caller that nothing was made.
    EXPECT_FALSE(CriaTabela(*tb, conexao(), "TEST_CRIA", false));
    EXPECT_FALSE(QFile::exists(pasta.filePath("erroCria.sql")));
    EXPECT_EQ(count("TEST_CRIA"), 1);
}

TEST_P(Structure, BackupBesideTheTableIsMadeAgainEachTime)
{
    dicionario("TEST_BKP", {{"CODIGO", "ftInteger", 0, true}, {"NOME", "ftString", 20}});
    CriaTabela(*tb, conexao(), "TEST_BKP", false);
    execute("INSERT INTO TEST_BKP (CODIGO, NOME) VALUES (1, 'um')");
    // With true the function works on a second table named by putting B before the whole name,
    // TEST_BKP giving BTEST_BKP.
    CriaTabela(*tb, conexao(), "TEST_BKP", true);
    execute("INSERT INTO BTEST_BKP (CODIGO, NOME) VALUES (1, 'copia')");
    dicionario("TEST_BKP",
               {{"CODIGO", "ftInteger", 0, true}, {"NOME", "ftString", 20}, {"NOVO", "ftInteger"}});
    // The dictionary has gained NOVO since the first backup table. The new one has three columns
    // and no rows, so the 'copia' row went with the old one.
    CriaTabela(*tb, conexao(), "TEST_BKP", true);
    EXPECT_EQ(colunas("BTEST_BKP"), QStringList({"CODIGO", "NOME", "NOVO"}));
    EXPECT_EQ(count("BTEST_BKP"), 0);
    EXPECT_EQ(count("TEST_BKP"), 1) << "the table itself is not touched";
}

TEST_P(Structure, RecreatingLosesTheRowsButNotTheTable)
{
    dicionario("TEST_RECRIA", {{"CODIGO", "ftInteger", 0, true}});
    CriaTabela(*tb, conexao(), "TEST_RECRIA", false);
    execute("INSERT INTO TEST_RECRIA (CODIGO) VALUES (1)");
    ReCriaTabela(*tb, conexao(), "TEST_RECRIA");
    EXPECT_EQ(count("TEST_RECRIA"), 0);
    QStringList nomes;
    conexao().GetTableNames(nomes, true);  // the list as it was read before the table was made
    // The name is given in lower case and the table is newer than the connection's first list of
    // names, yet it must be found.
    EXPECT_TRUE(ExisteTabela(*tb, conexao(), "test_recria"));
    // A table without dictionary rows raises, since there is nothing to build it from.
    EXPECT_THROW(ReCriaTabela(*tb, conexao(), "TCONTATO_SEM_DICIONARIO"), Exception);
}

TEST_P(Structure, AlteringDropsWhatTheDictionaryLostAndAddsWhatItGained)
{
    // CODIGO is in both the table and the dictionary, VELHA and U_PROPRIA only in the table. VELHA
    // is dropped, while U_PROPRIA stays with its value.
    execute(
        "CREATE TABLE TEST_ALTERA (CODIGO INTEGER NOT NULL, VELHA VARCHAR(10), U_PROPRIA "
        "VARCHAR(10))");
    // An index on the leaving column makes the update remove the index as well.
    execute("CREATE INDEX IX_TEST_ALTERA_VELHA ON TEST_ALTERA (VELHA)");
    execute("INSERT INTO TEST_ALTERA (CODIGO, VELHA, U_PROPRIA) VALUES (1, 'v', 'minha')");
    dicionario("TEST_ALTERA", {{"CODIGO", "ftInteger", 0, true},
                               {"NOVA", "ftString", 10, false, "n"},
                               {"QTDE", "ftInteger", 0, false, "3"}});
    AtualizaTabela(*tb, conexao(), "test_altera");
    // Surviving columns keep their places and the new ones are appended in dictionary order.
    EXPECT_EQ(colunas("TEST_ALTERA"), QStringList({"CODIGO", "U_PROPRIA", "NOVA", "QTDE"}));
    EXPECT_EQ(scalar("SELECT U_PROPRIA FROM TEST_ALTERA").toString(), "minha");
    EXPECT_FALSE(verificaIndice(*tb, "TEST_ALTERA", "IX_TEST_ALTERA_VELHA"));
}

// A dictionary default that tries to close its literal on MySQL, where a backslash escapes
// the quote that follows, and a numeric default that is no number.
TEST_P(Structure, DefaultsNeverReachBeyondTheirLiteral)
{
    execute("CREATE TABLE TEST_ATAQUE (CODIGO INTEGER NOT NULL, SALARIO DOUBLE PRECISION)");
    execute("INSERT INTO TEST_ATAQUE (CODIGO, SALARIO) VALUES (1, 1500)");
    dicionario(
        "TEST_ATAQUE",
        {{"CODIGO", "ftInteger", 0, true}, {"SALARIO", "ftFloat"}, {"NOTA", "ftString", 60}});
    // The text is X\' , DROP COLUMN SALARIO #. If only the quote were doubled, MySQL would read \'
    // as a quote inside the literal and the next quote as its end. The remainder would then be a
    // clause of the ALTER, with # hiding the final quote. The backslash therefore has to be
    // doubled too.
    const QString ataque = QStringLiteral("X\\' , DROP COLUMN SALARIO #");
    {
        QSqlQuery q(QSqlDatabase::database(conexao().connectionName()));
        ASSERT_TRUE(
            q.prepare("UPDATE SATRIB SET VALOR_PADRAO = ? WHERE ARQUIVO = 'TEST_ATAQUE' "
                      "AND NOME = 'NOTA'"));
        // Binding stores the backslash and the quote in the dictionary as they are, whatever each
        // engine's rules for literals.
        q.addBindValue(ataque);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    AtualizaTabela(*tb, conexao(), "TEST_ATAQUE");
    EXPECT_EQ(colunas("TEST_ATAQUE"), QStringList({"CODIGO", "SALARIO", "NOTA"}));
    execute("INSERT INTO TEST_ATAQUE (CODIGO) VALUES (2)");
    // The text is already in upper case, so the upper-casing of defaults does not disturb this
    // comparison.
    EXPECT_EQ(scalar("SELECT NOTA FROM TEST_ATAQUE WHERE CODIGO = 2").toString(), ataque)
        << "the default is the dictionary's text, whole";
    // The old value also rules out that the column was dropped and added again.
    EXPECT_EQ(scalar("SELECT SALARIO FROM TEST_ATAQUE WHERE CODIGO = 1").toInt(), 1500);

    // A numeric default that is no number stops the change before anything is dropped.
    execute("ALTER TABLE TEST_ATAQUE ADD VELHA INTEGER");
    dicionario("TEST_ATAQUE", {{"CODIGO", "ftInteger", 0, true},
                               {"SALARIO", "ftFloat"},
                               {"NOTA", "ftString", 60},
                               {"QTDE", "ftInteger", 0, false, "0 , DROP COLUMN SALARIO"}});
    EXPECT_THROW(AtualizaTabela(*tb, conexao(), "TEST_ATAQUE"), Exception);
    // VELHA is not in the dictionary, so an update that reached its drops would have removed it.
    // Its presence shows that defaults are checked before the first change to the table.
    EXPECT_EQ(colunas("TEST_ATAQUE"), QStringList({"CODIGO", "SALARIO", "NOTA", "VELHA"}));
}

// The statement file is never written through a link planted where it goes.
TEST_P(Structure, TheStatementFileIsNotWrittenThroughALink)
{
    QTemporaryDir outra;
    const QString alvo = outra.filePath("importante.txt");
    testsupport::writeFile(alvo, "dados");
    // The link occupies the very name the statement file normally takes, and its target holds
    // known contents.
    ASSERT_TRUE(QFile::link(alvo, pasta.filePath("erroCria.sql")));
    dicionario("TEST_LINK", {{"CODIGO", "ftInteger", 0, true}});
    // Finding the link does not stop the creation: the table is still made.
    CriaTabela(*tb, conexao(), "TEST_LINK", false);
    EXPECT_EQ(colunas("TEST_LINK"), QStringList({"CODIGO"}));
    EXPECT_EQ(testsupport::readFile(alvo), "dados");
    // The link is neither followed nor replaced.
    EXPECT_EQ(QFileInfo(pasta.filePath("erroCria.sql")).symLinkTarget(), alvo);
    // The fallback name differs from the usual one only in case, so the two are separate files
    // just on a case-sensitive file system.
    EXPECT_TRUE(
        testsupport::readFile(pasta.filePath("errocria.sql")).startsWith("Create Table TEST_LINK"))
        << "the statement went to the other name";
}

TEST_P(Structure, AlteringATableTheDictionaryDoesNotKnowTouchesNothing)
{
    execute("CREATE TABLE TEST_SEM_DIC (CODIGO INTEGER)");
    // An empty dictionary must raise. Taken literally it would mean that every column had been
    // lost, and the update would drop them.
    EXPECT_THROW(AtualizaTabela(*tb, conexao(), "TEST_SEM_DIC"), Exception);
    EXPECT_EQ(colunas("TEST_SEM_DIC"), QStringList({"CODIGO"}));
}

TEST_P(Structure, PrimaryKeyWaitsForRepeatedKeysToGo)
{
    execute(
        "CREATE TABLE TEST_CHAVE (EMP INTEGER NOT NULL, CODIGO INTEGER NOT NULL, NOME "
        "VARCHAR(10))");
    dicionario("TEST_CHAVE", {{"EMP", "ftInteger", 0, true},
                              {"CODIGO", "ftInteger", 0, true},
                              {"NOME", "ftString", 10}});
    // The keys (1,1) and (1,2) appear twice and (2,1) once. Sharing CODIGO 1 with another company
    // does not make the last one a repeat.
    execute("INSERT INTO TEST_CHAVE VALUES (1, 1, 'a')");
    execute("INSERT INTO TEST_CHAVE VALUES (1, 1, 'b')");
    execute("INSERT INTO TEST_CHAVE VALUES (1, 2, 'c')");
    execute("INSERT INTO TEST_CHAVE VALUES (1, 2, 'd')");
    execute("INSERT INTO TEST_CHAVE VALUES (2, 1, 'e')");

    QString erro;
    EXPECT_FALSE(CriaIndicePrimario(*tb, conexao(), "TEST_CHAVE", erro));
    // The message names each repeated key once, with every key field and its value, and separates
    // the keys with CRLF.
    EXPECT_EQ(erro,
              "Registros encontrados abaixo estão duplicados, impossibilitando a criação da chave "
              "primária: "
              "EMP:1 CODIGO:1\r\nEMP:1 CODIGO:2");
    EXPECT_FALSE(ExisteIndicePrimario(*tb, conexao(), "TEST_CHAVE"));

    // This leaves (1,1), (1,2) and (2,1), all distinct, so the same call can now succeed.
    execute("DELETE FROM TEST_CHAVE WHERE NOME IN ('b', 'd')");
    EXPECT_TRUE(CriaIndicePrimario(*tb, conexao(), "TEST_CHAVE", erro)) << erro.toStdString();
    // The error text from the failed attempt is cleared on success.
    EXPECT_TRUE(erro.isEmpty());
    EXPECT_TRUE(ExisteIndicePrimario(*tb, conexao(), "test_chave"));
    EXPECT_THROW(execute("INSERT INTO TEST_CHAVE VALUES (1, 1, 'x')"), std::runtime_error);
    // A key that is already there counts as success, so the call can be repeated.
    EXPECT_TRUE(CriaIndicePrimario(*tb, conexao(), "TEST_CHAVE", erro)) << "there already";

    // With true as the last argument the primary key goes too.
    ApagaInidices(*tb, conexao(), "TEST_CHAVE", true);
    EXPECT_FALSE(ExisteIndicePrimario(*tb, conexao(), "TEST_CHAVE"));
}

TEST_P(Structure, KeyDeclaredWithTheTableCountsAndNoKeyFieldsAskNothing)
{
    EXPECT_TRUE(ExisteIndicePrimario(*tb, conexao(), "TCIDADE"))
        << "made by CREATE TABLE, whatever its name";
    execute("CREATE TABLE TEST_SEM_CHAVE (NOME VARCHAR(10))");
    dicionario("TEST_SEM_CHAVE", {{"NOME", "ftString", 10}});
    QString erro = "antigo";
    // True here means that nothing went wrong, not that a key exists: with no key fields in the
    // dictionary none is made, as the check below shows.
    EXPECT_TRUE(CriaIndicePrimario(*tb, conexao(), "TEST_SEM_CHAVE", erro));
    EXPECT_TRUE(erro.isEmpty());
    EXPECT_FALSE(ExisteIndicePrimario(*tb, conexao(), "TEST_SEM_CHAVE"));
}

TEST_P(Structure, SecondaryIndexesUniqueOnesOnlyOverDistinctValues)
{
    execute("CREATE TABLE TEST_INDICE (CODIGO INTEGER NOT NULL, NOME VARCHAR(20))");
    // Clearing both dictionary tables first leaves the two indexes described below as the only
    // ones for this table.
    execute("DELETE FROM SINDSEC WHERE ARQUIVO = 'TEST_INDICE'");
    execute("DELETE FROM SINDSECA WHERE ARQUIVO = 'TEST_INDICE'");
    // TIPO 0 describes a plain index and 1 a unique one.
    execute("INSERT INTO SINDSEC (ARQUIVO, NOME, TIPO) VALUES ('TEST_INDICE', 'IX_TEST_NOME', 0)");
    execute("INSERT INTO SINDSEC (ARQUIVO, NOME, TIPO) VALUES ('TEST_INDICE', 'UX_TEST_COD', 1)");
    execute(
        "INSERT INTO SINDSECA (ARQUIVO, NOME, CAMPO, SEQUENCIA) VALUES ('TEST_INDICE', "
        "'IX_TEST_NOME', 'NOME', 1)");
    // The second field of UX_TEST_COD is inserted before the first, so the field order has to come
    // from SEQUENCIA and not from the order of the rows.
    execute(
        "INSERT INTO SINDSECA (ARQUIVO, NOME, CAMPO, SEQUENCIA) VALUES ('TEST_INDICE', "
        "'UX_TEST_COD', 'NOME', 2)");
    execute(
        "INSERT INTO SINDSECA (ARQUIVO, NOME, CAMPO, SEQUENCIA) VALUES ('TEST_INDICE', "
        "'UX_TEST_COD', 'CODIGO', 1)");
    // Two equal rows repeat the pair (CODIGO, NOME), which blocks the unique index but not the
    // plain one.
    execute("INSERT INTO TEST_INDICE VALUES (1, 'a')");
    execute("INSERT INTO TEST_INDICE VALUES (1, 'a')");

    // Failure is reported in the returned text, not raised, and it does not keep the other index
    // from being made.
    EXPECT_EQ(CriaIndiceSecundarios(*tb, conexao(), "test_indice"),
              "Erro criando indice secundario UNIQUE UX_TEST_COD do arquivo:TEST_INDICE");
    EXPECT_TRUE(verificaIndice(*tb, "TEST_INDICE", "IX_TEST_NOME"));
    EXPECT_FALSE(verificaIndice(*tb, "TEST_INDICE", "UX_TEST_COD"));

    execute("DELETE FROM TEST_INDICE");
    execute("INSERT INTO TEST_INDICE VALUES (1, 'a')");
    // An empty result means that every described index was made.
    EXPECT_EQ(CriaIndiceSecundarios(*tb, conexao(), "TEST_INDICE"), "");
    EXPECT_EQ(CriaIndiceSecundarios(*tb, conexao(), "TEST_INDICE"), "") << "dropped and made again";
    EXPECT_TRUE(verificaIndice(*tb, "TEST_INDICE", "UX_TEST_COD"));
    EXPECT_THROW(execute("INSERT INTO TEST_INDICE VALUES (1, 'a')"), std::runtime_error);

    ApagaInidices(*tb, conexao(), "TEST_INDICE", false);
    EXPECT_FALSE(verificaIndice(*tb, "TEST_INDICE", "IX_TEST_NOME"));
    EXPECT_FALSE(verificaIndice(*tb, "TEST_INDICE", "UX_TEST_COD"));
}

TEST_P(Structure, ColumnIndexFoundBeforeTheColumnGoes)
{
    execute(
        "CREATE TABLE TEST_COLUNA (CODIGO INTEGER NOT NULL, NOME VARCHAR(20), PRIMARY KEY "
        "(CODIGO))");
    execute("CREATE UNIQUE INDEX UX_TEST_COLUNA ON TEST_COLUNA (NOME)");
    // The function returns the text of a DROP and runs nothing. An empty text means that no plain
    // index covers the column.
    EXPECT_EQ(SQLApagaIndice(*tb, "TEST_COLUNA", "NOME"), "")
        << "a unique index is not a plain one";
    EXPECT_EQ(SQLApagaIndice(*tb, "TEST_COLUNA", "CODIGO"), "") << "nor is the key's";
    execute("CREATE INDEX IX_TEST_COLUNA ON TEST_COLUNA (NOME)");
    const QString drop = SQLApagaIndice(*tb, "TEST_COLUNA", "NOME");
    // Only the beginning is compared because the ending depends on the engine: MySQL must name the
    // table after ON, and Firebird must not.
    EXPECT_TRUE(drop.startsWith("DROP INDEX IX_TEST_COLUNA")) << drop.toStdString();
    conexao().ExecuteDirect(drop);
    EXPECT_FALSE(verificaIndice(*tb, "TEST_COLUNA", "IX_TEST_COLUNA"));
    EXPECT_EQ(SQLApagaConstraint(*tb, "TEST_COLUNA", "NOME"), "")
        << "the other kinds keep a default with its column";
}

TEST_P(Structure, CopiesEveryRecordItCanAndGoesOnPastTheRefused)
{
    // This row is in the destination beforehand and makes the source's "Existente" a repeat.
    execute("INSERT INTO TCONTATO (COD_EMPRESA, NOME, FONE) VALUES (1, 'Existente', '0')");
    platform::ClientDataSet origem;
    origem.fieldDefs().add("COD_EMPRESA", platform::FieldType::Integer);
    origem.fieldDefs().add("NOME", platform::FieldType::String, 40);
    origem.fieldDefs().add("FONE", platform::FieldType::String, 20);
    // SO_NA_ORIGEM is a field that the copy has to pass over, having no column to receive it.
    origem.fieldDefs().add("SO_NA_ORIGEM", platform::FieldType::String, 5);
    origem.createDataSet();
    // The database wants a phone and refuses a second "Existente".
    const QList<std::pair<QString, QString>> linhas = {
        {"Ana", "1"}, {"Bia", ""}, {"Existente", "2"}, {"Caio", "3"}, {"Duda", "4"}};
    for (const auto& [nome, fone] : linhas) {
        origem.append();
        origem.fieldByName("COD_EMPRESA").setAsInteger(1);
        origem.fieldByName("NOME").setAsString(nome);
        // Leaving the field unset keeps it null. An empty text would be a value and would pass a
        // NOT NULL column on these engines.
        if (!fone.isEmpty())
            origem.fieldByName("FONE").setAsString(fone);
        origem.fieldByName("SO_NA_ORIGEM").setAsString("x");
        origem.post();
    }
    auto destino = tabela("TCONTATO");
    destino->open();
    // The result counts the records that went in, not those tried: 3 of 5. With the row already
    // there the table ends with 4.
    EXPECT_EQ(AtualizaBanco(*destino, origem, 2), 3) << "reconnecting after every two";
    EXPECT_FALSE(destino->_VerificaSeCamposObrigatorios);
    EXPECT_EQ(count("TCONTATO"), 4);
    EXPECT_EQ(count("TCONTATO", "NOME IN ('Ana', 'Caio', 'Duda')"), 3);
    // Phone '0' shows that the existing row was not overwritten by the source's '2'.
    EXPECT_EQ(count("TCONTATO", "NOME = 'Existente' AND FONE = '0'"), 1);
    // A refused record left in the change log would be sent again with the next update.
    EXPECT_EQ(destino->changeCount(), 0) << "nothing refused stays pending";
    EXPECT_TRUE(conexao().Connected());
    EXPECT_TRUE(presenter.shown.isEmpty());
}

TEST_P(Structure, FileBasedTablesInTheFolderTheSettingNames)
{
    // The setting is stored under the program's name, here that of the test executable in upper
    // case.
    const QString programa =
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUpper();
    const QDir dados(pasta.filePath("dados"));
    QDir().mkpath(dados.path());
    // The folder is stored with a trailing slash, while XPathAlias is expected without it.
    TRegistro().Grava("ZOL", programa, dados.path() + "/", "RELATORIO");
    const auto escreve = [&](const QString& nome, const QByteArray& conteudo) {
        QFile arquivo(dados.filePath(nome));
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(conteudo);
    };
    escreve("TCLIENTE.DB", "linhas");
    escreve("TCLIENTE.MB", "memos");
    escreve("atual.tmp", "");
    escreve("outro.tmp", "");
    execute("CREATE TABLE CUSERCFG (CODIGO INTEGER NOT NULL PRIMARY KEY, DADOS VARCHAR(5))");
    execute("INSERT INTO CUSERCFG VALUES (1, '0')");

    auto arquivo = tabela("TCLIENTE.DB");
    // Every file of the table is copied into BACKUP with B in place of the leading T, so
    // TCLIENTE.DB becomes BCLIENTE.DB. This differs from the database backup above, where B is put
    // before the whole name.
    CriaBackupTabela(*arquivo);
    EXPECT_EQ(arquivo->XPathAlias, dados.path());
    QFile copia(dados.filePath("BACKUP/BCLIENTE.DB"));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), "linhas");
    EXPECT_TRUE(QFile::exists(dados.filePath("BACKUP/BCLIENTE.MB")));
    // The backup also changes DADOS from '0' to '-1'.
    EXPECT_EQ(scalar("SELECT DADOS FROM CUSERCFG").toString(), "-1");
    // The copy is closed before the next backup has to replace it.
    copia.close();

    // A second backup replaces what it has a new file for and keeps the rest.
    escreve("TCLIENTE.DB", "novas linhas");
    // Without a source memo file the second backup has nothing to put over BCLIENTE.MB, so the old
    // copy must remain.
    ASSERT_TRUE(QFile::remove(dados.filePath("TCLIENTE.MB")));
    CriaBackupTabela(*arquivo);
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), "novas linhas");
    copia.close();
    QFile memo(dados.filePath("BACKUP/BCLIENTE.MB"));
    ASSERT_TRUE(memo.open(QIODevice::ReadOnly));
    EXPECT_EQ(memo.readAll(), "memos");
    // Two files in all: replacing a copy leaves no extra file behind.
    EXPECT_EQ(QDir(dados.filePath("BACKUP")).entryList(QDir::Files).size(), 2);

    EXPECT_TRUE(verificatmp(*arquivo));
    // A pattern that leads to the parent folder deletes nothing in the data folder.
    ApagaArquivos(*arquivo, "../*");
    EXPECT_TRUE(QFile::exists(dados.filePath("atual.tmp")));
    ApagaArquivos(*arquivo, "*.tmp");
    // With both .tmp files gone the check turns false, while the table's own file is left in
    // place.
    EXPECT_FALSE(verificatmp(*arquivo));
    EXPECT_FALSE(QFile::exists(dados.filePath("outro.tmp")));
    EXPECT_TRUE(QFile::exists(dados.filePath("TCLIENTE.DB")));
}

INSTANTIATE_ON_TABLE_ENGINES(Structure);

}  // namespace
