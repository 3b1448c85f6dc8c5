// The structure statements of each kind as text: the column types of every kind, and what
// SQL Server is sent (the system's own texts) through a driver that records it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "framework/data/Connection.h"
#include "framework/data/Dialect.h"
#include "framework/data/schema/ChangeHistory.h"
#include "framework/data/schema/Indexes.h"
#include "framework/data/schema/TableStructure.h"
#include "framework/data/table/PhysicalLookup.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Exception.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingSqlDriver.h"
#include "tests/support/framework/RecordedConnection.h"

using namespace zol;

namespace {

// These tests compare structure statements as text, without a database. The first group calls the
// dialeto functions directly and checks, for the kinds of database, column definitions, accepted
// names, and index and key statements. The second runs the structure functions on a SQL Server
// connection whose driver records what it is sent. There a test first registers answers by a
// fragment of the SQL, then calls the function, and finally compares the recorded statements,
// their order and their bound values. Opening the connection also records statements, so the
// record is cleared before a test body starts.
struct CasoColuna {
    TTipoBanco tipoBanco;
    const char* tipo;
    // 1 adds "not null" to the definition, whatever the type.
    int obrigatorio;
    // The size is text. For a string type both "" and "0" give 150, and anything that is not a
    // number raises.
    const char* tamanho;
    const char* padrao;
    // A calculated column gets no default: with "QTDE*2" here the default "1,5" disappears and "
    // float  " is left.
    const char* calculo;
    const char* esperado;
};

TEST(ColumnDefinition, EachKindsTypeDefaultKeyAndCollation)
{
    // The comparison is exact, blanks included, so " float  " and " double " differ in their
    // trailing blanks on purpose. Some rows show a rule: an empty type is treated as a string, the
    // date default HOJE gives no default clause, and ftAggregate has no type text at all. Numeric
    // defaults are trimmed and normalised, so " -7 " becomes '-7' and "2,5" becomes '2.5'.
    const CasoColuna casos[] = {
        {tbInterbase, "ftString", 1, "10", "AB", "",
         " varchar (10) character set WIN1252 default 'AB' not null  collate PXW_INTL850"},
        {tbInterbase, "", 0, "", "", "",
         " varchar (150) character set WIN1252 collate PXW_INTL850"},
        {tbMySQL, "ftGuid", 0, "0", "", "", " varchar (150)"},
        {tbOracle, "ftString", 0, "20", "", "", " Nvarchar2 (20)"},
        {tbSQLServer, "ftString", 0, "0", "", "", " varchar (150)"},
        {tbInterbase, "ftInteger", 1, "", "5", "", " integer default '5' not null "},
        {tbMySQL, "ftBoolean", 0, "", "", "", " int "},
        {tbOracle, "ftLargeint", 0, "", "", "", " number (9) "},
        {tbODBC, "ftInteger", 0, "", "5", "", " int default '5'"},
        {tbInterbase, "ftSistemaFloatVlUnitario", 0, "", "", "", " double Precision "},
        {tbMySQL, "ftCurrency", 0, "", "", "", " double "},
        {tbOracle, "ftFloat", 0, "", "", "", " number "},
        {tbSQLServer, "ftFloat", 0, "", "1,5", "QTDE*2", " float  "},
        {tbInterbase, "ftDate", 0, "", "HOJE", "", " Date "},
        {tbMySQL, "ftDate", 0, "", "", "", " date "},
        {tbOracle, "ftDate", 0, "", "", "", " date  "},
        {tbSQLServer, "ftDate", 0, "", "", "", " datetime  "},
        {tbInterbase, "ftTime", 0, "", "", "", " time "},
        {tbOracle, "ftTime", 0, "", "", "", " TIMESTAMP  "},
        {tbInterbase, "ftDateTime", 0, "", "", "", " TIMESTAMP "},
        {tbMySQL, "ftDateTime", 0, "", "", "", " datetime "},
        {tbInterbase, "ftMemo", 0, "", "", "", " BLOB SUB_TYPE 0 SEGMENT SIZE 80 "},
        {tbMySQL, "ftGraphic", 0, "", "", "", " LONGBLOB "},
        {tbOracle, "ftBlob", 0, "", "", "", " BLOB  "},
        {tbSQLServer, "ftMemo", 0, "", "", "", " varbinary(max) "},
        {tbSQLServer, "ftAggregate", 1, "", "", "", " not null "},
        // A default is a literal whatever it holds: MySQL reads a backslash as an escape,
        // the others as itself.
        {tbSQLServer, "ftString", 0, "5", "O'BRIEN", "", " varchar (5) default 'O''BRIEN'"},
        {tbMySQL, "ftString", 0, "40", "X\\' , DROP COLUMN SALARIO #", "",
         " varchar (40) default 'X\\\\'' , DROP COLUMN SALARIO #'"},
        {tbInterbase, "ftString", 0, "40", "X\\'", "",
         " varchar (40) character set WIN1252 default 'X\\''' collate PXW_INTL850"},
        // A numeric default is a number, its decimals written after ".".
        {tbMySQL, "ftInteger", 0, "", " -7 ", "", " int default '-7'"},
        {tbInterbase, "ftFloat", 0, "", "2,5", "", " double Precision default '2.5'"},
        {tbOracle, "ftCurrency", 0, "", "1.5E3", "", " number default '1.5E3'"},
    };
    for (const CasoColuna& c : casos)
        EXPECT_EQ(dialeto::definicaoColuna(c.tipoBanco, c.tipo, c.obrigatorio, c.tamanho, c.padrao,
                                           c.calculo),
                  QString::fromUtf8(c.esperado))
            << TipoBancoToStr(c.tipoBanco).toStdString() << " " << c.tipo;
}

TEST(ColumnDefinition, SizeAndNamesThatCouldChangeTheStatementAreRefused)
{
    // The size is written between parentheses and not inside a literal, so quoting cannot contain
    // it and a value that is not a number has to raise.
    EXPECT_THROW(dialeto::definicaoColuna(tbSQLServer, "ftString", 0,
                                          "10) ; drop table TCLIENTE --", "", ""),
                 Exception);
    // Blanks, semicolons, quotes, hyphens and parentheses would end the name or start something
    // else, and an empty name would leave a hole in the statement.
    for (const char* nome : {"", "NOME COMPLETO", "T;DROP", "T'", "T--", "A)"})
        EXPECT_FALSE(dialeto::identificadorValido(QString::fromUtf8(nome))) << nome;
    // A dot is accepted for a schema prefix, and letters with accents count as letters.
    for (const char* nome : {"TCLIENTE", "U_OBS", "dbo.TCLIENTE", "RDB$X", "AÇÃO"})
        EXPECT_TRUE(dialeto::identificadorValido(QString::fromUtf8(nome))) << nome;
    // One decimal comma is accepted elsewhere, but "1.000,5" mixes both separators and is refused.
    // So are hexadecimal, a doubled sign, and a number followed by more text.
    for (const char* padrao : {"0 , DROP COLUMN SALARIO", "1'", "um", "1.000,5", "0x10", "--1"})
        EXPECT_THROW(dialeto::definicaoColuna(tbMySQL, "ftInteger", 0, "", padrao, ""), Exception)
            << padrao;
    // "#" begins a comment on MySQL: only the kinds that take it in a name accept it.
    const std::pair<TTipoBanco, bool> cerquilha[] = {{tbMySQL, false},
                                                     {tbInterbase, false},
                                                     {tbSQLServer, true},
                                                     {tbODBC, true},
                                                     {tbOracle, true}};
    for (const auto& [tipo, aceita] : cerquilha) {
        EXPECT_EQ(dialeto::identificadorValido(tipo, "SALARIO#"), aceita) << int(tipo);
        EXPECT_TRUE(dialeto::identificadorValido(tipo, "SALARIO$1")) << int(tipo);
        EXPECT_FALSE(dialeto::identificadorValido(tipo, "A B")) << int(tipo);
    }
    // Without a kind the strictest answer applies: # is refused because some of the kinds refuse
    // it.
    EXPECT_FALSE(dialeto::identificadorValido("SALARIO#")) << "the rule of every kind";
    // The statement builders check names themselves and raise, so no text is returned for a caller
    // to run by mistake.
    EXPECT_THROW(dialeto::adicionaColuna(tbSQLServer, "TCLIENTE", "X int; drop table Y", " int "),
                 Exception);
    // The field list is a comma-separated text, and its second entry here is no valid name.
    EXPECT_THROW(dialeto::criaIndice("TCLIENTE", "IX", "NOME,CODIGO) ; --", false), Exception);
}

TEST(IndexStatements, DropAndCreateForEachKind)
{
    // The forms follow where an index name has to be unique. SQL Server and ODBC put the table
    // before the index, Interbase and Oracle use the index name alone, and MySQL names the table
    // after "on".
    EXPECT_EQ(dialeto::apagaIndice(tbSQLServer, "TCLIENTE", "IX_NOME"),
              "drop index TCLIENTE.IX_NOME");
    EXPECT_EQ(dialeto::apagaIndice(tbODBC, "TCLIENTE", "IX_NOME"), "drop index TCLIENTE.IX_NOME");
    EXPECT_EQ(dialeto::apagaIndice(tbInterbase, "TCLIENTE", "IX_NOME"), "drop index IX_NOME");
    EXPECT_EQ(dialeto::apagaIndice(tbOracle, "TCLIENTE", "IX_NOME"), "drop index IX_NOME");
    EXPECT_EQ(dialeto::apagaIndice(tbMySQL, "TCLIENTE", "IX_NOME"),
              "drop index IX_NOME on TCLIENTE");
    // The blank after the comma in the field list is removed.
    EXPECT_EQ(dialeto::criaIndice("TCLIENTE", "IX_NOME", "NOME, CODIGO", true),
              "CREATE UNIQUE INDEX IX_NOME ON TCLIENTE(NOME,CODIGO)");
    // The table name is upper-cased, and the constraint's name is made from it: tcliente gives
    // PK_TCLIENTE.
    EXPECT_EQ(dialeto::criaChavePrimaria(tbSQLServer, "tcliente", "COD_EMPRESA,CODIGO"),
              "alter table TCLIENTE  add constraint PK_TCLIENTE primary key(COD_EMPRESA,CODIGO)");
    // With an empty last argument the constraint's name falls back to PK_ plus the table. MySQL
    // needs no name because a table has one primary key.
    EXPECT_EQ(dialeto::apagaChavePrimaria(tbSQLServer, "TCLIENTE", ""),
              "ALTER TABLE TCLIENTE DROP CONSTRAINT PK_TCLIENTE");
    EXPECT_EQ(dialeto::apagaChavePrimaria(tbMySQL, "TCLIENTE", ""),
              "ALTER TABLE TCLIENTE DROP PRIMARY KEY");
}

// A SQL Server connection whose statements are recorded, and a table on it.
class SqlServerSchema : public ::testing::Test {
protected:
    void SetUp() override
    {
        conexao.Open();
        ASSERT_TRUE(conexao.Connected());
        tb.setConnection(&conexao);
        tb.setTableName("TCLIENTE");
        // Drops whatever opening the connection recorded, so that statement 0 in a test is the
        // first one sent by the function it calls.
        recording->clear();
    }

    // Only the statements, placeholders as the driver received them.
    QStringList texts() const { return sqlServer.texts(); }
    // Case is ignored because the functions write the same table both as SATRIB and as satrib.
    QStringList textsContaining(const QString& parte) const
    {
        return texts().filter(parte, Qt::CaseInsensitive);
    }

    // The next two members are references into this one, so it has to be declared before them. The
    // table comes last and is destroyed first, while its connection still exists.
    datatest::RecordedConnection sqlServer{tbSQLServer};
    std::shared_ptr<testsupport::SqlRecording>& recording = sqlServer.recording;
    TConnection& conexao = sqlServer.conexao;
    TTB tb{"TBClientes"};
};

// The rows given to recording->answer() list their values in this order.
const QStringList kColunasSatrib = {"ARQUIVO",           "NOME",         "TIPO",   "TAMANHO",
                                    "CHAVE_DE_PESQUISA", "VALOR_PADRAO", "CALCULO"};

TEST_F(SqlServerSchema, CreateTableStatementFromTheDictionary)
{
    // Each row stands for one column to create. TOTAL carries both a default and a calculation, to
    // show that the default is left out.
    recording->answer("from SATRIB", kColunasSatrib,
                      {{"TCLIENTE", "CODIGO", "ftInteger", 0, 1, "", ""},
                       {"TCLIENTE", "NOME", "ftString", 60, 0, "sem nome", ""},
                       {"TCLIENTE", "OBS", "ftMemo", 0, 0, "", ""},
                       {"TCLIENTE", "TOTAL", "ftFloat", 0, 0, "0", "QTDE*PRECO"}});
    const QString antes = QDir::currentPath();
    QTemporaryDir pasta;
    QDir::setCurrent(pasta.path());
    CriaTabela(tb, conexao, "tcliente", false);
    // The directory is restored before the first assertion, because a failing ASSERT leaves the
    // test at once and would otherwise keep the process in the temporary folder.
    QDir::setCurrent(antes);

    // The default "sem nome" arrives in upper case, and no comma follows the last column.
    const QString esperado =
        "Create Table TCLIENTE (\n"
        "CODIGO int  not null ,\n"
        "NOME varchar (60) default 'SEM NOME',\n"
        "OBS varbinary(max) ,\n"
        "TOTAL float  \n"
        " )";
    EXPECT_EQ(textsContaining("Create Table"), QStringList({esperado}));
    QFile diagnostico(pasta.filePath("erroCria.sql"));
    ASSERT_TRUE(diagnostico.open(QIODevice::ReadOnly));
    // The trim allows for a line end after the statement in the file.
    EXPECT_EQ(QString::fromUtf8(diagnostico.readAll()).trimmed(), esperado);
    // The dictionary is asked with the table's name bound, aggregates left out.
    const auto satrib = textsContaining("from SATRIB");
    ASSERT_EQ(satrib.size(), 1);
    EXPECT_TRUE(satrib[0].contains("ftAggregate"));
    // The name was passed in lower case and is bound in upper case. The position in texts() is
    // also the position in statements, which is how the bound values are found.
    EXPECT_EQ(recording->statements[texts().indexOf(satrib[0])].values, QVariantList({"TCLIENTE"}));
}

TEST_F(SqlServerSchema, ExistingTableIsLeftAloneAndUnknownTableRaises)
{
    recording->answer("sys.tables", {"NomeTabela"}, {{"TCLIENTE"}});
    // The catalogue lists the table, so the function returns false before it even reads the
    // dictionary.
    EXPECT_FALSE(CriaTabela(tb, conexao, "TCLIENTE", false));
    EXPECT_TRUE(textsContaining("Create Table").isEmpty());
    EXPECT_TRUE(textsContaining("SATRIB").isEmpty());

    // A try block is used instead of EXPECT_THROW because the message, which names the table, is
    // part of what is checked.
    try {
        CriaTabela(tb, conexao, "TNOVA", false);
        FAIL() << "no dictionary rows must raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "SAtrib da tabela TNOVA não existe!");
    }
    EXPECT_TRUE(textsContaining("Create Table").isEmpty());
}

TEST_F(SqlServerSchema, AlterTableDropsDefaultAndIndexBeforeTheColumnAndAddsWhatIsMissing)
{
    // The physical table lacks CODIGO and NOVA, which are to be added. Of the two columns it has,
    // only VELHA is to go.
    recording->tableColumns["TCLIENTE"] = {"VELHA", "U_PROPRIA"};
    recording->answer("as soma", {"soma"}, {{0}});
    recording->answer("from SATRIB", kColunasSatrib,
                      {{"TCLIENTE", "CODIGO", "ftInteger", 0, 1, "", ""},
                       {"TCLIENTE", "NOVA", "ftString", 0, 0, "x", ""}});
    // SQL Server makes up the name of an unnamed default constraint, so it has to be looked up in
    // the catalogue before it can be dropped.
    recording->answer("SYS.DEFAULT_CONSTRAINTS",
                      {"TABLE_NAME", "COLUMN_NAME", "DEFAULT_CONSTRAINT_NAME"},
                      {{"TCLIENTE", "VELHA", "DF__TCLIENTE__VELHA__1A2B"}});
    recording->answer("SYS.INDEXES", {"TABELA", "INDICE", "COLUNA"},
                      {{"TCLIENTE", "IX_VELHA", "VELHA"}});

    AtualizaTabela(tb, conexao, "tcliente");

    // Anchoring at the start of the text leaves out the catalogue and dictionary queries and keeps
    // only statements that change the structure.
    const QStringList ddl = texts().filter(QRegularExpression("^(ALTER|DROP|alter)"));
    // The order matters: SQL Server refuses to drop a column while a default constraint or an
    // index depends on it. Additions come after all the drops. NOVA has size 0 in the dictionary
    // and therefore becomes varchar (150).
    EXPECT_EQ(ddl, QStringList({"ALTER TABLE TCLIENTE DROP CONSTRAINT DF__TCLIENTE__VELHA__1A2B;",
                                "DROP INDEX IX_VELHA ON TCLIENTE;",
                                "alter table TCLIENTE drop column VELHA",
                                "alter table TCLIENTE add CODIGO int  not null ",
                                "alter table TCLIENTE add NOVA varchar (150) default 'X'"}));
    const auto catalogo = textsContaining("SYS.DEFAULT_CONSTRAINTS");
    // A single lookup is made, for VELHA; U_PROPRIA stays, so its default is not asked for.
    ASSERT_EQ(catalogo.size(), 1);
    EXPECT_EQ(
        catalogo[0],
        "SELECT OBJECT_NAME(PARENT_OBJECT_ID) AS TABLE_NAME, COL_NAME (PARENT_OBJECT_ID, "
        "PARENT_COLUMN_ID) AS "
        "COLUMN_NAME, NAME AS DEFAULT_CONSTRAINT_NAME FROM SYS.DEFAULT_CONSTRAINTS where "
        "OBJECT_NAME(PARENT_OBJECT_ID)  = ? AND COL_NAME (PARENT_OBJECT_ID, PARENT_COLUMN_ID) = ?");
    EXPECT_EQ(recording->statements[texts().indexOf(catalogo[0])].values,
              QVariantList({"TCLIENTE", "VELHA"}));
}

TEST_F(SqlServerSchema, PrimaryKeyFromTheKeyFieldsWhenNoKeyRepeats)
{
    // A total of 0 means that the key does not exist yet.
    recording->answer("from sysindexes", {"total"}, {{0}});
    recording->answer("from satrib", {"nome", "sequencia"}, {{"COD_EMPRESA", 1}, {"CODIGO", 2}});
    // The repeat query gives one row for each repeated key, so an empty result lets the key be
    // made.
    recording->answer("having count(*) > 1", {"total"}, {});
    QString erro;
    EXPECT_TRUE(CriaIndicePrimario(tb, conexao, "tcliente", erro)) << erro.toStdString();
    // The whole list is compared, which fixes the order too: look for the key, read its fields,
    // look for repeats, then alter the table. The fields appear in the ALTER in the order of
    // sequencia.
    EXPECT_EQ(
        texts(),
        QStringList(
            {"select count(*) as total from sysindexes where id = object_id('TCLIENTE') AND "
             "NAME = 'PK_TCLIENTE'",
             " select DISTINCT nome,sequencia from satrib where chave_de_pesquisa = ? and "
             "Upper(arquivo) = ? order by sequencia",
             " select count(*) as total from TCLIENTE group by COD_EMPRESA,CODIGO having "
             "count(*) > 1",
             "alter table TCLIENTE  add constraint PK_TCLIENTE primary key(COD_EMPRESA,CODIGO)"}));
}

TEST_F(SqlServerSchema, PrimaryKeyRefusedByTheDatabaseIsReported)
{
    recording->answer("from satrib", {"nome", "sequencia"}, {{"CODIGO", 1}});
    // The driver's error must come back through erro together with a false result, and not as an
    // exception. No answers are set for the key lookup or the repeat query, and the function still
    // goes on to the ALTER.
    recording->fail("add constraint", "Cannot define PRIMARY KEY constraint on nullable column");
    QString erro;
    EXPECT_FALSE(CriaIndicePrimario(tb, conexao, "TCLIENTE", erro));
    EXPECT_TRUE(erro.contains("nullable column")) << erro.toStdString();
}

TEST_F(SqlServerSchema, SecondaryIndexesAreDroppedAndMadeAgain)
{
    // "FROM SINDSEC" is also contained in "FROM SINDSECA", so the more specific fragment is
    // registered first.
    recording->answer("FROM SINDSECA", {"ARQUIVO", "NOME", "CAMPO", "SEQUENCIA"},
                      {{"TCLIENTE", "IX_NOME", "NOME", 1}, {"TCLIENTE", "IX_NOME", "CODIGO", 2}});
    recording->answer("FROM SINDSEC", {"ARQUIVO", "NOME", "TIPO"}, {{"TCLIENTE", "IX_NOME", 0}});
    // A total of 1 says that the index exists, which is why a drop is sent before the creation.
    recording->answer("from sysindexes", {"total"}, {{1}});
    EXPECT_EQ(CriaIndiceSecundarios(tb, conexao, "TCLIENTE"), "");
    // The first two statements are skipped, and the comparison starts at the check for the
    // existing index.
    EXPECT_EQ(texts().mid(2), QStringList({"select count(*) as total from sysindexes where id = "
                                           "object_id('TCLIENTE') AND NAME = 'IX_NOME'",
                                           "drop index TCLIENTE.IX_NOME",
                                           "CREATE INDEX IX_NOME ON TCLIENTE(NOME,CODIGO)"}));
}

TEST_F(SqlServerSchema, HistoryRowKeepsTheLongTextsAsBytes)
{
    recording->answerRowsAffected("INSERT INTO", 1);
    RegistraHistoricoAlteracao(tb, "ALTERACAO", "NOME", "antes", QString(9000, u'x'), "");
    // One statement in all: registering a change asks the database nothing beforehand.
    ASSERT_EQ(recording->statements.size(), 1);
    // The last three placeholders are cast because those columns hold bytes, unlike the eight
    // before them.
    EXPECT_EQ(
        recording->statements[0].sql,
        "INSERT INTO THISTORICO_ALTERACOES  ( ID,    TABELA_LINK,    TABELA_INDICE_PRIMARIO,     "
        "COD_USUARIO,  "
        "   NOME_USUARIO,     DATA_ALTERACAO,     ALTERACAO,    CAMPO_ALTERADO,     INFO_ANTERIOR, "
        "    "
        "INFO_NOVA,    OBS) VALUES    (?,    ?,    ?,    ?,    ?,    ?,    ?,    ?,    cast(? as "
        "varbinary(max)),    cast(? as varbinary(max)),    cast(? as varbinary(max)))");
    const QVariantList& v = recording->statements[0].values;
    ASSERT_EQ(v.size(), 11);
    EXPECT_EQ(v[1], QVariant("TCLIENTE"));
    // Position 9 is INFO_NOVA. Each x takes one byte in UTF-8, so 9000 characters give 9000 bytes
    // and nothing is cut.
    EXPECT_EQ(v[9].toByteArray().size(), 9000);
    // An empty note is still bound as bytes, so the parameter's type does not depend on its
    // content.
    EXPECT_EQ(v[10].typeId(), QMetaType::QByteArray);
}

TEST_F(SqlServerSchema, PushBindsTheCopiedValueInTheCopiedFieldsType)
{
    tb.setTableName("TCIDADE");
    tb._TabelaVaziaPrimeiraExecucao = false;
    // The record the table stands on supplies both the copied values and the 7 used to find the
    // rows that hold copies.
    recording->answer("Select * from TCIDADE", {"CODIGO", "NOME", "FUNDACAO"},
                      {{7, "Recife", QDateTime(QDate(1537, 3, 12), QTime(0, 0))}});
    tb.open();
    // Opening the table was recorded too; clearing makes the push's own query the first text.
    recording->clear();
    // Each row names a column that keeps a copy, the field it is copied from and that field's
    // type. The last has no source field, so no update may come from it.
    recording->answer("from satrib  where lookup_arquivo",
                      {"arquivo", "lookup_cp_retorno", "nome", "tipo_pai"},
                      {{"TCLIENTE", "NOME", "NOME_CIDADE", "ftString"},
                       {"TCLIENTE", "FUNDACAO", "FUNDACAO_CIDADE", "ftDate"},
                       {"TCLIENTE", "CODIGO", "COD_CIDADE_COPIA", "ftInteger"},
                       {"TCLIENTE", "", "SEM_RETORNO", "ftString"}});
    // CAMPOPAI is the column in the table holding the copy and CAMPOFILHO the field of this
    // record, which together give "where (COD_CIDADE = ?)" with 7 bound.
    recording->answer("FROM SLOOKUP", {"CAMPO", "CAMPOPAI", "CAMPOFILHO"},
                      {{"X", "COD_CIDADE", "CODIGO"}});

    AtualizaLookupFisicoRegistroPosicionado(tb);

    EXPECT_EQ(
        texts().first(),
        "select arquivo, lookup_cp_retorno, nome,(select tipo from satrib as satrib_pai where "
        "satrib_pai.arquivo = satrib.lookup_arquivo and satrib_pai.nome = "
        "satrib.lookup_cp_retorno) as tipo_pai "
        "from satrib  where lookup_arquivo = ? and atualiza_lookup = 1");
    QList<testsupport::SqlRecording::Statement> updates;
    for (const auto& st : recording->statements)
        if (st.sql.startsWith("update "))
            updates << st;
    // Four dictionary rows give three updates, because SEM_RETORNO is passed over.
    ASSERT_EQ(updates.size(), 3);
    EXPECT_EQ(updates[0].sql, "update TCLIENTE set NOME_CIDADE = ? where (COD_CIDADE = ?)");
    EXPECT_EQ(updates[0].values[0], QVariant("Recife"));
    EXPECT_EQ(updates[0].values[1].toInt(), 7);
    // The date has to be bound as a date value and not as text, whose reading would depend on the
    // server's format.
    EXPECT_EQ(updates[1].values[0].typeId(), QMetaType::QDateTime);
    EXPECT_EQ(updates[1].values[0].toDateTime().date(), QDate(1537, 3, 12));
    const int tipoInteiro = updates[2].values[0].typeId();
    // Either integer width will do; what matters is that the number is not bound as text.
    EXPECT_TRUE(tipoInteiro == QMetaType::Int || tipoInteiro == QMetaType::LongLong) << tipoInteiro;
    EXPECT_EQ(updates[2].values[0].toInt(), 7);
}

}  // namespace
