#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <utility>

#include "framework/data/Dialect.h"
#include "framework/data/DictionaryCache.h"
#include "framework/data/ZOLQuery.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "platform/core/Clock.h"
#include "platform/dataset/Field.h"
#include "platform/ini/IniFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/framework/DatabaseFixture.h"

using namespace zol;
using datatest::DatabaseTest;

namespace {

const TSatrib& campo(const QString& tabela, const QString& nome)
{
    int t = -1;
    const int c = TQEPConnection::PosCampo(tabela, nome, t);
    EXPECT_GE(c, 0) << tabela.toStdString() << "." << nome.toStdString();
    static const TSatrib nenhum;
    return c < 0 ? nenhum : XTabelasSistema[size_t(t)].Campos[size_t(c)];
}

// ---------------------------------------------------------------- connecting and loading

using Connecting = DatabaseTest;

TEST_P(Connecting, ByAliasLoadsTheDictionary)
{
    TConnection& c = connect();
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_EQ(c.TipoBanco(), isFirebird() ? tbInterbase : tbMySQL);
    ASSERT_EQ(XTabelasSistema.size(), 4u);

    const TSTabela& cliente = XTabelasSistema[size_t(TQEPConnection::PosTabela("tcliente"))];
    EXPECT_EQ(cliente.NomeTabela, "TCLIENTE");
    EXPECT_TRUE(cliente.PesquisaAvancada);
    EXPECT_EQ(cliente.COD_MODULO, "CAD");
    EXPECT_EQ(cliente.Descricao_Tabela, "Clientes");
    EXPECT_EQ(cliente.IndicePrimario, "COD_EMPRESA;CODIGO");
    ASSERT_EQ(cliente.Campos.size(), 10u);
    EXPECT_EQ(cliente.Campos[2].Campo, "NOME");  // SATRIB sequence order
    EXPECT_TRUE(cliente.Campos[2].Obrigatorio);
    EXPECT_EQ(cliente.Campos[2].hint, "Nome completo");

    const TSatrib& situacao = campo("tcliente", "situacao");
    ASSERT_EQ(situacao.ValoresLista.size(), 2u);
    EXPECT_EQ(situacao.ValoresLista[0].Texto, "Ativo");  // ordered by TEXTO
    EXPECT_EQ(situacao.ValoresLista[0].Valor, "A");
    EXPECT_EQ(situacao.ValorPadrao, "A");

    const TSatrib& cidade = campo("TCLIENTE", "NOME_CIDADE");
    EXPECT_EQ(cidade.TabelaLookup, "TCIDADE");
    EXPECT_EQ(cidade.RetornoCampoLookup, "NOME");
    EXPECT_TRUE(cidade.LookupRecebeAtualizacao);
    ASSERT_EQ(cidade.CamposLookup.size(), 1u);
    EXPECT_EQ(cidade.CamposLookup[0].CampoPai, "COD_CIDADE");
    EXPECT_EQ(cidade.CamposLookup[0].CampoFilho, "CODIGO");
    EXPECT_FALSE(campo("TCLIENTE", "OBS").VisivelNaPesquisa);
    EXPECT_EQ(campo("TPEDIDO_ITENS", "VALOR_UNITARIO").Precisao_decimal, 4);

    const TSTabela& itens = XTabelasSistema[size_t(TQEPConnection::PosTabela("TPEDIDO_ITENS"))];
    EXPECT_EQ(itens.TabelaPai, "TPEDIDO");
    ASSERT_EQ(itens.RelacionamentoTabelaPai.size(), 2u);
    EXPECT_EQ(itens.IndicePrimario, "COD_EMPRESA;COD_PEDIDO;SEQUENCIA");

    EXPECT_EQ(c.CamposLookupGeral, TCamposLookupGeral({{"TCIDADE", "NOME"}}));
    EXPECT_TRUE(QFile::exists(cacheFile(1)));
}

TEST_P(Connecting, ListValuesOnlyForExactlyListaAndAnEmptyVersion)
{
    execute(
        "UPDATE SATRIB SET TIPO_CONTROLE = 'LISTA' WHERE ARQUIVO = 'TCLIENTE' AND NOME = "
        "'SITUACAO'");
    execute("DELETE FROM SISTEMA");
    connect();
    EXPECT_TRUE(campo("TCLIENTE", "SITUACAO").ValoresLista.empty());
    EXPECT_EQ(campo("TCLIENTE", "SITUACAO").TipoControle, "LISTA");
    EXPECT_TRUE(QFile::exists(inst.exeFolder() + "/.tsg"));
}

TEST_P(Connecting, FieldsLookedUpInLowerCase)
{
    connect();
    int tabela = -1;
    EXPECT_EQ(TQEPConnection::PosCampo("tpedido", "cod_cliente", tabela), 2);
    EXPECT_EQ(XTabelasSistema[size_t(tabela)].NomeTabela, "TPEDIDO");
    EXPECT_EQ(TQEPConnection::PosCampo("tpedido", "nao_existe", tabela), -1);
    EXPECT_EQ(tabela, -1);
}

TEST_P(Connecting, WrongPasswordIsShownNotRaised)
{
    if (isFirebird())
        GTEST_SKIP() << "the embedded engine asks for no password";
    TAlias errado = datatest::aliasFor(login, "ERRADO");
    errado.Password = QStringLiteral("outra");
    TConnection().AdicionaAlias(errado, false);
    TConnection c;
    c.set_Alias("ERRADO");
    c.Open();
    EXPECT_FALSE(c.Connected());
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.contains("Access denied"))
        << presenter.shown[0].dialogo.pTexto.toStdString();
    EXPECT_FALSE(presenter.shown[0].dialogo.pTexto.contains("outra"));
    EXPECT_TRUE(XTabelasSistema.empty());
}

TEST_P(Connecting, SecondConnectDoesNotReload)
{
    connect();
    execute(
        "UPDATE SATRIB SET DISCRIMINACAO = 'Outro nome' WHERE ARQUIVO = 'TCLIENTE' AND NOME = "
        "'NOME'");
    QFile::remove(cacheFile(1));
    connect();
    EXPECT_EQ(campo("TCLIENTE", "NOME").Descricao, "NOME");
}

TEST_P(Connecting, WithoutTheDictionaryFlagNothingIsLoaded)
{
    connect(false);
    EXPECT_TRUE(XTabelasSistema.empty());
    EXPECT_FALSE(QFile::exists(cacheFile(1)));
}

INSTANTIATE_ON_REAL_ENGINES(Connecting);

// ---------------------------------------------------------------- the cache

using DictionaryCache = DatabaseTest;

TEST_P(DictionaryCache, HitAtTheSameVersion)
{
    TConnection& c = connect();
    execute(
        "UPDATE SATRIB SET DISCRIMINACAO = 'Outro nome' WHERE ARQUIVO = 'TCLIENTE' AND NOME = "
        "'NOME'");
    c.AtualizaSAtrib();
    EXPECT_EQ(campo("TCLIENTE", "NOME").Descricao, "NOME")
        << "read from the cache, not from SATRIB";
    EXPECT_EQ(c.CamposLookupGeral, TCamposLookupGeral({{"TCIDADE", "NOME"}}));

    dictionary->setVersion(2);
    c.AtualizaSAtrib();
    EXPECT_EQ(campo("TCLIENTE", "NOME").Descricao, "Outro nome");
    EXPECT_FALSE(QFile::exists(cacheFile(1))) << "caches of other versions go";
    EXPECT_TRUE(QFile::exists(cacheFile(2)));
}

TEST_P(DictionaryCache, CorruptFileIsAMiss)
{
    TConnection& c = connect();
    QFile arquivo(cacheFile(1));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
    arquivo.seek(arquivo.size() / 2);
    arquivo.write("\x01\x02\x03");
    arquivo.close();
    execute(
        "UPDATE SATRIB SET DISCRIMINACAO = 'Outro nome' WHERE ARQUIVO = 'TCLIENTE' AND NOME = "
        "'NOME'");
    c.AtualizaSAtrib();
    EXPECT_EQ(campo("TCLIENTE", "NOME").Descricao, "Outro nome");
    // Rewritten whole: the next load is a hit again.
    execute(
        "UPDATE SATRIB SET DISCRIMINACAO = 'Terceiro' WHERE ARQUIVO = 'TCLIENTE' AND NOME = "
        "'NOME'");
    c.AtualizaSAtrib();
    EXPECT_EQ(campo("TCLIENTE", "NOME").Descricao, "Outro nome");
}

TEST_P(DictionaryCache, AnotherDatabasesCacheIsAMiss)
{
    TConnection& c = connect();
    const QString identidade = c.identidadeBanco();
    execute(
        "UPDATE SATRIB SET DISCRIMINACAO = 'Outro nome' WHERE ARQUIVO = 'TCLIENTE' AND NOME = "
        "'NOME'");
    // Same version, same folder, the alias names another location: that cache is not its.
    platform::IniFile(inst.aliasFile()).WriteString("ERP", "Path", login.path + "./");
    TConnection& segunda = connect();
    ASSERT_NE(segunda.identidadeBanco(), identidade);
    segunda.AtualizaSAtrib();
    EXPECT_EQ(campo("TCLIENTE", "NOME").Descricao, "Outro nome");
}

TEST_P(DictionaryCache, FailedLoadLeavesThePreviousDictionary)
{
    TConnection& c = connect();
    const TArrayOfTabela antes = XTabelasSistema;
    dictionary->setVersion(9);  // no cache for it: the load goes to the tables
    execute("DROP TABLE SLISTA_CONTROLE");
    EXPECT_THROW(c.AtualizaSAtrib(), std::exception);
    ASSERT_EQ(XTabelasSistema.size(), antes.size());
    for (size_t i = 0; i < antes.size(); ++i) {
        EXPECT_EQ(XTabelasSistema[i].NomeTabela, antes[i].NomeTabela);
        EXPECT_EQ(XTabelasSistema[i].Campos.size(), antes[i].Campos.size());
    }
    EXPECT_EQ(TQEPConnection::PosCampo("TCLIENTE", "SITUACAO"), 5);
    EXPECT_FALSE(QFile::exists(cacheFile(9)));

    // On the connect step the failure is shown, not raised.
    XTabelasSistema.clear();
    TConnection nova;
    nova.set_Alias("ERP");
    nova.Open();
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.contains("SLISTA_CONTROLE", Qt::CaseInsensitive));
    EXPECT_EQ(presenter.shown[0].dialogo.pHeight, 396);
}

TEST_P(DictionaryCache, UserCacheFolderWhenTheExecutablesIsNotWritable)
{
    if (!isFirebird())
        GTEST_SKIP() << "the scrambled password needs the key table of the executable's folder";
    // The alias without a password, in the system folder, since the executable's folder
    // cannot hold anything.
    platform::IniFile ini(inst.systemFolder() + "/ZOL.ini");
    ini.WriteString("ERP", "TipoBanco", "tbInterbase");
    ini.WriteString("ERP", "Path", login.path);
    ini.WriteString("ERP", "DataBase", login.database);
    ini.WriteString("ERP", "User_Name", login.user);
    inst.makeExeFolderUnwritable();
    TConnection& c = connect();
    EXPECT_TRUE(QFile::exists(inst.userCacheFolder() + "/1.tsg"));
    execute(
        "UPDATE SATRIB SET DISCRIMINACAO = 'Outro nome' WHERE ARQUIVO = 'TCLIENTE' AND NOME = "
        "'NOME'");
    c.AtualizaSAtrib();
    EXPECT_EQ(campo("TCLIENTE", "NOME").Descricao, "NOME")
        << "the cache in the user's folder was used";
}

// The load takes the names as they are stored, from the system tables or from the cache:
// each is checked where a statement is built from it, so that a name that would change a
// statement fails that statement alone, not the connection.
struct NomeRuim {
    const char* tabela;
    const char* coluna;
    const char* onde;
    const char* ruim;
};

TEST_P(DictionaryCache, NamesAreTakenAsStoredAndTheConnectionOpens)
{
    TConnection& c = connect();
    const NomeRuim casos[] = {
        {"SATRIB", "LOOKUP_CP_RETORNO", "ARQUIVO = 'TCLIENTE' AND NOME = 'NOME_CIDADE'",
         "NOME from TCIDADE; delete from TCLIENTE --"},
        {"SLOOKUP", "CAMPOFILHO", "ARQUIVO = 'TCLIENTE' AND CAMPO = 'UF_CIDADE'", "CODIGO or 1=1"},
        {"SATRIB", "PROPRIEDADE_CONTROLE", "ARQUIVO = 'TCLIENTE' AND NOME = 'COD_CIDADE'",
         "TCIDADE|COD_CIDADE=CODIGO|CIDADES||UF) or (1=1=UF"},
        {"SARQUIVO", "ARQUIVO_PAI", "NOME_ARQUIVO = 'TCIDADE'", "TPEDIDO where 1=1"},
    };
    int versao = 10;
    for (const NomeRuim& caso : casos) {
        SCOPED_TRACE(caso.coluna);
        const QString onde = QString::fromLatin1(caso.onde);
        const QString seleciona =
            QStringLiteral("select %1 from %2 where %3").arg(caso.coluna, caso.tabela, onde);
        const QVariant original = scalar(seleciona);
        execute(QStringLiteral("update %1 set %2 = '%3' where %4")
                    .arg(caso.tabela, caso.coluna, caso.ruim, onde));
        dictionary->setVersion(++versao);  // no cache for it: the load goes to the tables
        EXPECT_NO_THROW(c.AtualizaSAtrib());
        EXPECT_TRUE(QFile::exists(cacheFile(versao)));
        const TSatrib& nomeCidade = campo("TCLIENTE", "NOME_CIDADE");
        const TSatrib& ufCidade = campo("TCLIENTE", "UF_CIDADE");
        const QStringList lidos = {
            nomeCidade.RetornoCampoLookup, ufCidade.CamposLookup.at(0).CampoFilho,
            campo("TCLIENTE", "COD_CIDADE").PropriedadeControle,
            XTabelasSistema[size_t(TQEPConnection::PosTabela("TCIDADE"))].TabelaPai};
        EXPECT_TRUE(lidos.contains(QString::fromLatin1(caso.ruim))) << "taken as stored";
        execute(QStringLiteral("update %1 set %2 = '%3' where %4")
                    .arg(caso.tabela, caso.coluna, original.toString(), onde));
    }

    // "#" would begin a comment on MySQL; no kind tested here takes it in a name, and the
    // connect step opens all the same.
    execute("update SATRIB set NOME = 'UF#' where ARQUIVO = 'TCIDADE' and NOME = 'UF'");
    dictionary->setVersion(++versao);
    XTabelasSistema.clear();
    TConnection nova;
    nova.set_Alias("ERP");
    nova.Open();
    EXPECT_TRUE(nova.Connected());
    EXPECT_TRUE(presenter.shown.isEmpty()) << presenter.shown.value(0).dialogo.pTexto.toStdString();
    EXPECT_EQ(TQEPConnection::PosCampo("TCIDADE", "UF#"), 2);
}

TEST_P(DictionaryCache, ABadNameInTheCacheFileIsReadAsWritten)
{
    TConnection& c = connect();
    std::optional<TArrayOfTabela> plantado =
        leCacheDicionario(cacheFile(1), c.identidadeBanco(), "1");
    ASSERT_TRUE(plantado.has_value());
    for (TSTabela& t : *plantado)
        if (t.NomeTabela == "TCLIENTE")
            t.IndicePrimario = "COD_EMPRESA;CODIGO or 1=1";
    gravaCacheDicionario(cacheFile(1), c.identidadeBanco(), "1", *plantado);
    execute(
        "UPDATE SATRIB SET DISCRIMINACAO = 'Outro nome' WHERE ARQUIVO = 'TCLIENTE' AND NOME = "
        "'NOME'");
    c.AtualizaSAtrib();
    EXPECT_EQ(campo("TCLIENTE", "NOME").Descricao, "NOME") << "a hit: the cache was read";
    EXPECT_EQ(XTabelasSistema[size_t(TQEPConnection::PosTabela("TCLIENTE"))].IndicePrimario,
              "COD_EMPRESA;CODIGO or 1=1");
}

INSTANTIATE_ON_REAL_ENGINES(DictionaryCache);

class OlderDictionary : public DatabaseTest {
protected:
    bool withReferenceColumns() const override { return false; }
};

TEST_P(OlderDictionary, WithoutReferenceColumnsTheyStayEmpty)
{
    connect();
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_EQ(campo("TCLIENTE", "NOME").hint, "");
    EXPECT_EQ(campo("TPEDIDO_ITENS", "VALOR_UNITARIO").Precisao_decimal, 0);
    EXPECT_EQ(campo("TCLIENTE", "SITUACAO").ValoresLista.size(), 2u);
}

INSTANTIATE_ON_REAL_ENGINES(OlderDictionary);

// ---------------------------------------------------------------- statements

using Statements = DatabaseTest;

TEST_P(Statements, ServiceRequestDeletionsLeaveATrace)
{
    TConnection& c = connect(false);
    c.setName("ConexaoERP");
    XUsuario = "maria";
    const auto clock =
        platform::clockHook().install([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 7, 5)); });
    execute("INSERT INTO TSOL_MAX_OS (CODIGO, DESCRICAO) VALUES (7, 'x')");

    TZOLQuery query(&c, "QryApaga");
    query.setCommandText("delete from tsol_max_os where codigo = :codigo");
    EXPECT_EQ(count("TLOG_SISTEMA"), 1);
    query.paramByName("codigo").setAsInteger(7);
    query.execSql();
    EXPECT_EQ(count("TSOL_MAX_OS"), 0);
    c.ExecuteDirect("DELETE FROM TSOL_MAX_OS WHERE CODIGO = 8");
    c.ExecuteDirect(
        "CREATE TABLE TRIGGER_DELETE_TSOL_MAX_OS (X INTEGER)");  // mentions both, creates: no trace

    TZOLQuery outra(&c);
    outra.setCommandText("delete from TSOL_MAX where 1 = 0");  // another table
    outra.setSql("select * from TSOL_MAX_OS");
    outra.open();

    TZOLQuery linhas(&c);
    linhas.setSql("select DATA, DESCRICAO from TLOG_SISTEMA");
    linhas.open();
    QStringList descricoes;
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        descricoes << linhas.fieldByName("DESCRICAO").asString();
        EXPECT_EQ(linhas.fieldByName("DATA").asDateTime(),
                  platform::encodeDateTime({2026, 3, 2}, {10, 7, 5, 0}));
    }
    descricoes.sort();
    const QString inicio = "usuario : maria - Tela: Não foi possível identificar a tela - ";
    EXPECT_EQ(
        descricoes,
        QStringList(
            {inicio + "Conn (ConexaoERP)Execute Direct : DELETE FROM TSOL_MAX_OS WHERE CODIGO = 8",
             inicio + "Query (QryApaga) BeforeExec : delete from tsol_max_os where codigo = "
                      ":codigo / Parametros:  codigo = 7",
             inicio + "Query SetCommandText : delete from tsol_max_os where codigo = :codigo"}));
}

TEST_P(Statements, LongTracedStatementStillRuns)
{
    TConnection& c = connect(false);
    execute("INSERT INTO TSOL_MAX_OS (CODIGO, DESCRICAO) VALUES (1, 'x')");
    QString longo = "delete from TSOL_MAX_OS where codigo = 1";
    while (longo.size() < 1500)
        longo += " or codigo = 1";
    TZOLQuery query(&c);
    query.setCommandText(longo);
    query.execSql();
    EXPECT_EQ(count("TSOL_MAX_OS"), 0);
    EXPECT_EQ(scalar("select max(char_length(DESCRICAO)) from TLOG_SISTEMA").toInt(), 1000);
}

TEST_P(Statements, CommitIsSkippedOnlyOnFirebirdAndOnlyAlone)
{
    TConnection& c = connect(false);
    c.setAutoCommit(false);
    c.StartTransaction();
    c.ExecuteDirect("INSERT INTO TSOL_MAX_OS (CODIGO, DESCRICAO) VALUES (1, 'commit')");
    c.ExecuteDirect(" Commit ");
    c.Rollback();
    EXPECT_EQ(c.valorUnico("select count(*) from TSOL_MAX_OS").toInt(), isFirebird() ? 0 : 1);

    // A statement that merely contains the word runs everywhere.
    c.setAutoCommit(true);
    c.ExecuteDirect("INSERT INTO TSOL_MAX_OS (CODIGO, DESCRICAO) VALUES (2, 'commit')");
    EXPECT_EQ(count("TSOL_MAX_OS"), isFirebird() ? 1 : 2);
}

TEST_P(Statements, FailureIsRolledBackAndSwallowedUnlessAsked)
{
    TConnection& c = connect(false);
    c.StartTransaction();
    TZOLQuery insercao(&c);
    insercao.setSql("INSERT INTO TSOL_MAX_OS (CODIGO, DESCRICAO) VALUES (1, 'pendente')");
    insercao.execSql();
    EXPECT_NO_THROW(c.ExecuteDirect("INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (1)"));
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(c.valorUnico("select count(*) from TSOL_MAX_OS").toInt(), 0);

    c.set_ExibeMsgErroExecuteDirect(true);
    EXPECT_THROW(c.ExecuteDirect("INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (1)"),
                 std::exception);

    // Committed by hand: the transaction only the failed statement started does not stay.
    c.setAutoCommit(false);
    EXPECT_THROW(c.ExecuteDirect("INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (1)"),
                 std::exception);
    EXPECT_FALSE(c.InTransaction());
}

TEST_P(Statements, CatalogueOfTheEngine)
{
    TConnection& c = connect(false);
    EXPECT_TRUE(c.ExisteTabela("tcliente"));
    EXPECT_TRUE(c.ExisteTabela("TLOG_SISTEMA"));
    EXPECT_FALSE(c.ExisteTabela("TNADA"));
    EXPECT_FALSE(c.ExisteTabela("x' or '1' = '1"));
    EXPECT_TRUE(c.ExisteCampo("TCLIENTE", "nome"));
    EXPECT_FALSE(c.ExisteCampo("TCLIENTE", "NADA"));
    EXPECT_FALSE(c.ExisteCampo("TCIDADE", "LIMITE"));

    QStringList nomes;
    c.GetTableNames(nomes, false);
    for (const char* t : {"SATRIB", "SARQUIVO", "TCLIENTE", "TPEDIDO_ITENS", "TINI"})
        EXPECT_TRUE(nomes.contains(QString::fromLatin1(t), Qt::CaseInsensitive)) << t;
    EXPECT_FALSE(nomes.contains("RDB$RELATIONS", Qt::CaseInsensitive));
    execute("CREATE TABLE TNOVA (X INTEGER)");
    c.GetTableNames(nomes, false);
    EXPECT_FALSE(nomes.contains("TNOVA", Qt::CaseInsensitive)) << "the list is kept";
    c.Close();
    c.Open();
    c.GetTableNames(nomes, false);
    EXPECT_TRUE(nomes.contains("TNOVA", Qt::CaseInsensitive)) << "a connect drops it";

    QStringList campos;
    c.GetFieldNames("", "", "TCLIENTE", "NOME%", campos);
    campos.sort(Qt::CaseInsensitive);
    EXPECT_EQ(campos.join(",").toUpper(), "NOME,NOME_CIDADE");
}

TEST_P(Statements, PhoneticFunctionInTheEnginesOwnSql)
{
    TConnection& c = connect(false);
    c.CriaFuncaoBuscaFonetica();
    c.CriaFuncaoBuscaFonetica();  // present: created once
    const QString de = isFirebird() ? " from rdb$database" : "";
    const QString a = scalar("select funFonetica('  Chá-Cara Kaz ')" + de).toString();
    const QString b = scalar("select funFonetica('xacara cas')" + de).toString();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, "xacara cas");
    EXPECT_EQ(scalar("select funFonetica('Ação Nenê')" + de).toString(), "asao meme");
}

INSTANTIATE_ON_REAL_ENGINES(Statements);

// ---------------------------------------------------------------- automatic reconnection

class Reconnecting : public DatabaseTest {
protected:
    // Ends the connection's session from the server's side, as a restarted server or a
    // network fault would.
    void endSession(TConnection& c)
    {
        const QString id =
            c.valorUnico(isFirebird()
                             ? QStringLiteral("select current_connection from rdb$database")
                             : QStringLiteral("select connection_id()"))
                .toString();
        ASSERT_FALSE(id.isEmpty());
        execute(isFirebird()
                    ? QStringLiteral("delete from mon$attachments where mon$attachment_id = ") + id
                    : QStringLiteral("kill ") + id);
    }
    // A connection on the alias that counts its restored steps in `restored`.
    TConnection& connectCounting()
    {
        TConnection& c = connect(false);
        c.OnRestored = [this](TQEPConnection&) { ++restored; };
        return c;
    }
    int restored = 0;

    static std::unique_ptr<platform::Query> query(TConnection& c, const QString& sql)
    {
        auto q = std::make_unique<platform::Query>();
        q->setConnectionName(c.connectionName());
        q->setSql(sql);
        return q;
    }
};

TEST_P(Reconnecting, StatementOutsideATransactionOpensTheConnectionAgain)
{
    TConnection& c = connectCounting();
    c.set_ExibeMsgErroExecuteDirect(true);
    const std::pair<const char*, std::function<void()>> statements[] = {
        {"a query opened",
         [&] {
             const auto q = query(c, QStringLiteral("select count(*) from TCLIENTE"));
             q->open();
             EXPECT_EQ(q->fields().at(0)->asInteger(), count("TCLIENTE"));
         }},
        {"ExecuteDirect",
         [&] { c.ExecuteDirect(QStringLiteral("update TCLIENTE set NOME = NOME where 1 = 0")); }},
    };
    for (const auto& [what, run] : statements) {
        SCOPED_TRACE(what);
        const int before = restored;
        endSession(c);
        EXPECT_NO_THROW(run());
        EXPECT_EQ(restored, before + 1);
    }
    // A statement the server refuses is no lost connection.
    EXPECT_THROW(query(c, QStringLiteral("select x from NO_SUCH_TABLE"))->open(),
                 platform::DataSetError);
    EXPECT_EQ(restored, 2);
}

TEST_P(Reconnecting, ChangeWhoseFateIsUnknownIsNotSentTwice)
{
    TConnection& c = connectCounting();
    execute(QStringLiteral("create table TRECONEXAO (NOME varchar(10))"));
    endSession(c);
    EXPECT_THROW(query(c, QStringLiteral("insert into TRECONEXAO (NOME) values ('x')"))->execSql(),
                 platform::DataSetError);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(count("TRECONEXAO"), 0);
    query(c, QStringLiteral("insert into TRECONEXAO (NOME) values ('x')"))->execSql();
    EXPECT_EQ(count("TRECONEXAO"), 1);
}

TEST_P(Reconnecting, InsideATransactionTheLossGoesUpAndTheNextStatementReconnects)
{
    TConnection& c = connectCounting();
    c.StartTransaction();
    endSession(c);
    EXPECT_THROW(query(c, QStringLiteral("update TCLIENTE set NOME = NOME where 1 = 0"))->execSql(),
                 platform::DataSetError);
    EXPECT_EQ(restored, 0);
    c.Rollback();
    EXPECT_NO_THROW(query(c, QStringLiteral("select count(*) from TCLIENTE"))->open());
    EXPECT_EQ(restored, 1);
}

TEST_P(Reconnecting, ServerThatRefusesTheReopenGetsTheRestoredStepWhenItOpens)
{
    if (isFirebird())
        GTEST_SKIP() << "the embedded engine refuses no one";
    TConnection& c = connectCounting();
    const QString account = QStringLiteral("'%1'@'127.0.0.1'").arg(login.user);
    execute(QStringLiteral("alter user %1 account lock").arg(account));
    endSession(c);
    EXPECT_THROW(query(c, QStringLiteral("select count(*) from TCLIENTE"))->open(),
                 platform::DataSetError);
    EXPECT_EQ(restored, 0);
    execute(QStringLiteral("alter user %1 account unlock").arg(account));
    EXPECT_NO_THROW(query(c, QStringLiteral("select count(*) from TCLIENTE"))->open());
    EXPECT_EQ(restored, 1);
}

TEST_P(Reconnecting, ProcedureCallIsNotSentTwice)
{
    TConnection& c = connectCounting();
    execute(QStringLiteral("create table TRECONEXAO (NOME varchar(10))"));
    if (!isFirebird())
        execute(QStringLiteral(
            "create procedure INSERE_RECONEXAO() insert into TRECONEXAO (NOME) values ('x')"));
    endSession(c);
    EXPECT_THROW(
        query(c, isFirebird()
                     ? QStringLiteral("insert into TRECONEXAO (NOME) values ('x') returning NOME")
                     : QStringLiteral("call INSERE_RECONEXAO()"))
            ->open(),
        platform::DataSetError);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(count("TRECONEXAO"), 0);
}

TEST_P(Reconnecting, RestoredStepLeavesNoTransactionOpen)
{
    TConnection& c = connect(false);
    c.setAutoCommit(false);
    c.OnRestored = [](TQEPConnection& conexao) {
        conexao.ExecuteDirect(QStringLiteral("update TCLIENTE set NOME = NOME where 1 = 0"));
    };
    endSession(c);
    EXPECT_NO_THROW(query(c, QStringLiteral("select count(*) from TCLIENTE"))->open());
    EXPECT_FALSE(c.InTransaction());
}

INSTANTIATE_ON_REAL_ENGINES(Reconnecting);

}  // namespace
