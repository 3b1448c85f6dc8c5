#include "tests/support/DictionaryDatabase.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <stdexcept>

#include "tests/support/FirebirdDatabase.h"
#include "tests/support/MariaDbDatabase.h"

namespace testsupport {

namespace {

std::atomic<int> nextLogin{1};

QString randomPassword()
{
    // A ";" and a "=" among the characters: a login must never be read as options.
    QString text = QStringLiteral("pw;=");
    for (int i = 0; i < 12; ++i)
        text += QChar(u'a' + char16_t(QRandomGenerator::system()->bounded(26)));
    return text;
}

QString columnTypeOf(const DictionaryDatabase& d, const DictionaryField& f)
{
    const QString t = f.type;
    if (t == QLatin1String("ftInteger") || t == QLatin1String("ftSmallint") ||
        t == QLatin1String("ftAutoInc"))
        return QStringLiteral("INTEGER");
    if (t == QLatin1String("ftLargeint"))
        return QStringLiteral("BIGINT");
    if (t == QLatin1String("ftDate"))
        return QStringLiteral("DATE");
    if (t == QLatin1String("ftDateTime"))
        return d.dateTimeType();
    if (t == QLatin1String("ftMemo"))
        return d.memoType();
    if (t == QLatin1String("ftBlob") || t == QLatin1String("ftGraphic"))
        return d.blobType();
    if (t == QLatin1String("ftFloat") || t == QLatin1String("ftCurrency") ||
        t.startsWith(QLatin1String("ftSistema")))
        return QStringLiteral("NUMERIC(18,4)");
    return d.textType(f.size > 0 ? f.size : 60);
}

int flag(bool on)
{
    return on ? 1 : 0;
}

}  // namespace

DatabaseLogin loginFor(TestDatabase& database)
{
    DatabaseLogin login;
    switch (database.engine()) {
        case TestDatabase::Engine::Firebird: {
            const QFileInfo file(static_cast<FirebirdDatabase&>(database).path());
            login.kind = QStringLiteral("tbInterbase");
            login.path = file.path() + QLatin1Char('/');
            login.database = file.fileName();
            login.user = QStringLiteral("SYSDBA");
            login.password = randomPassword();  // the embedded engine does not ask for one
            return login;
        }
        case TestDatabase::Engine::MariaDb: {
            auto& mariadb = static_cast<MariaDbDatabase&>(database);
            login.kind = QStringLiteral("tbMySQL");
            login.hostName = QStringLiteral("127.0.0.1:%1").arg(MariaDbServer::instance().port());
            login.database = mariadb.schema();
            login.user = QStringLiteral("zol_%1").arg(nextLogin++);
            login.password = randomPassword();
            database.execute(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'")
                                 .arg(login.user, login.password));
            database.execute(QStringLiteral("GRANT ALL PRIVILEGES ON %1.* TO '%2'@'127.0.0.1'")
                                 .arg(mariadb.schema(), login.user));
            return login;
        }
        case TestDatabase::Engine::Sqlite:
            break;
    }
    throw std::runtime_error("loginFor: no alias kind reaches an SQLite test database");
}

DictionaryDatabase::DictionaryDatabase(TestDatabase& database, bool withReferenceColumns)
    : db_(database), references_(withReferenceColumns)
{
    const QString name = textType(60);
    const QString satribReferences =
        references_
            ? QStringLiteral(
                  ", REFERENCIA1 %1, REFERENCIA2 %1, HINT %2, PREC_DECIMAL_ARREDONDAMENTO INTEGER")
                  .arg(textType(100), textType(200))
            : QString();
    const QStringList ddl = {
        QStringLiteral("CREATE TABLE SISTEMA (VERSAO INTEGER)"),
        QStringLiteral(
            "CREATE TABLE SARQUIVO (NOME_ARQUIVO %1 NOT NULL PRIMARY KEY, VERSAO INTEGER, "
            "PESQUISA_AVANCADA SMALLINT, ARQUIVO_PAI %1, SINCRONIZAR SMALLINT, "
            "CAMPO_CONFIG_SINCRONISMO %1, PERMITE_AGENDAMENTO SMALLINT, COD_MODULO %2, "
            "DESCRICAO_TABELA %3)")
            .arg(name, textType(20), textType(100)),
        QStringLiteral("CREATE TABLE SARQ_RELACIONA_PAI (ARQUIVO_PAI %1, ARQUIVO_FILHO %1, "
                       "CAMPO_PAI %1, CAMPO_FILHO %1)")
            .arg(name),
        QStringLiteral(
            "CREATE TABLE SATRIB (ARQUIVO %1 NOT NULL, NOME %1 NOT NULL, SEQUENCIA INTEGER, "
            "DISCRIMINACAO %2, "
            "TIPO %3, TAMANHO INTEGER, CHAVE_DE_PESQUISA SMALLINT, MASCARA %1, PESQUISA_VISIVEL "
            "SMALLINT, "
            "TIPO_CONTROLE %4, PROPRIEDADE_CONTROLE %5, INCREMENTO INTEGER, VALOR_PADRAO %2, "
            "SOMENTE_LEITURA SMALLINT, PREENCHIMENTO_OBRIGATORIO SMALLINT, VISIVEL SMALLINT, "
            "LOOKUP_ARQUIVO %1, LOOKUP_CP_RETORNO %1, SEQUENCIA_PESQUISA INTEGER, ATUALIZA_LOOKUP "
            "SMALLINT, "
            "NAO_SINCRONIZAR SMALLINT, CAMPO_DESCRITIVO SMALLINT, BLOQUEAR_DUPLICACAO SMALLINT, "
            "DISPLAY_ABREVIADO %1, PRINCIPAL SMALLINT%6, PRIMARY KEY (ARQUIVO, NOME))")
            .arg(name, textType(100), textType(40), textType(30), textType(200), satribReferences),
        QStringLiteral("CREATE TABLE SLOOKUP (ARQUIVO %1, CAMPO %1, CAMPOPAI %1, CAMPOFILHO %1)")
            .arg(name),
        QStringLiteral("CREATE TABLE SLISTA_CONTROLE (ARQUIVO %1, CAMPO %1, TEXTO %2, VALOR %1)")
            .arg(name, textType(100)),
        QStringLiteral("CREATE INDEX IX_SARQ_RELACIONA_PAI ON SARQ_RELACIONA_PAI (ARQUIVO_PAI, "
                       "ARQUIVO_FILHO)"),
        QStringLiteral("CREATE INDEX IX_SLOOKUP ON SLOOKUP (ARQUIVO, CAMPO)"),
        QStringLiteral("CREATE INDEX IX_SLISTA_CONTROLE ON SLISTA_CONTROLE (ARQUIVO, CAMPO)"),
        QStringLiteral("CREATE TABLE SINDSEC (ARQUIVO %1, NOME %1, TIPO INTEGER)").arg(name),
        QStringLiteral("CREATE TABLE SINDSECA (ARQUIVO %1, NOME %1, CAMPO %1, SEQUENCIA INTEGER)")
            .arg(name),
        QStringLiteral("CREATE TABLE SADMMOD (CODIGO %1 NOT NULL PRIMARY KEY, DESCRICAO %2, "
                       "PESQUISA_AVANCADA SMALLINT)")
            .arg(textType(20), textType(100)),
        QStringLiteral("CREATE TABLE TGENERAT (COD_EMPRESA INTEGER NOT NULL, TABELA %1 NOT NULL, "
                       "VALOR INTEGER, "
                       "PRIMARY KEY (COD_EMPRESA, TABELA))")
            .arg(textType(150)),
        QStringLiteral("CREATE TABLE TINI (SESSAO %1 NOT NULL, CHAVE %1 NOT NULL, VALOR %2)")
            .arg(textType(250), blobType()),
        QStringLiteral("CREATE TABLE TLOG_SISTEMA (DATA %1, DESCRICAO %2)")
            .arg(dateTimeType(), textType(1000)),
        QStringLiteral(
            "CREATE TABLE TEMPRESA (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME %1, UF %2, "
            "HORARIO_VERAO SMALLINT, "
            "REGIME_FEDERAL INTEGER, CONTRIBUINTE_IPI INTEGER, PRECISAO_DECI_QTDE INTEGER, "
            "PRECISAO_DECI_PERC INTEGER, PRECISAO_DECI_VALO INTEGER, PRECISAO_DECI_FATOR_CONV "
            "INTEGER, "
            "MANTER_SINC_USUARIO SMALLINT)")
            .arg(textType(100), textType(2)),
        QStringLiteral("CREATE TABLE TARQ_VER (ARQUIVO %1 NOT NULL PRIMARY KEY, MD5 %2)")
            .arg(textType(250), textType(32)),
        QStringLiteral(
            "CREATE TABLE TSOL_MAX_OS (CODIGO INTEGER NOT NULL PRIMARY KEY, DESCRICAO %1, "
            "COD_EMPRESA INTEGER, "
            "COD_OS INTEGER, COD_OS_AUX INTEGER, GUID_PAI %2, GUID_LM %2, QTDE NUMERIC(18,4), "
            "QTDE_ENTREGUE NUMERIC(18,4), MODULO_ORIGEM %3)")
            .arg(textType(100), textType(50), textType(10)),
        QStringLiteral("CREATE TABLE TCFG_SER (COD_EMPRESA INTEGER NOT NULL PRIMARY KEY, "
                       "PRECISAO_DECI_VALO INTEGER, "
                       "PRECISAO_DECI_PERC INTEGER, PRECISAO_DECI_QTDE INTEGER, "
                       "PRECISAO_DECI_FATOR_CONV INTEGER)"),
        QStringLiteral("CREATE TABLE SPESQ (ARQUIVO %1 NOT NULL, SEQ INTEGER NOT NULL, "
                       "NOMEPESQUISA %2, INDICE %3, "
                       "TITULO %4, PRIMARY KEY (ARQUIVO, SEQ))")
            .arg(name, textType(100), textType(250), textType(100)),
        QStringLiteral("CREATE TABLE SPESQAUX (ARQUIVO %1 NOT NULL, CAMPOS %1 NOT NULL)").arg(name),
    };
    for (const QString& statement : ddl)
        db_.execute(statement);
}

QString DictionaryDatabase::textType(int size) const
{
    return QStringLiteral("VARCHAR(%1)").arg(size);
}

QString DictionaryDatabase::blobType() const
{
    return db_.engine() == TestDatabase::Engine::Firebird ? QStringLiteral("BLOB SUB_TYPE 0")
                                                          : QStringLiteral("LONGBLOB");
}

QString DictionaryDatabase::dateTimeType() const
{
    return db_.engine() == TestDatabase::Engine::Firebird ? QStringLiteral("TIMESTAMP")
                                                          : QStringLiteral("DATETIME");
}

QString DictionaryDatabase::memoType() const
{
    return db_.engine() == TestDatabase::Engine::Firebird ? QStringLiteral("BLOB SUB_TYPE 1")
                                                          : QStringLiteral("LONGTEXT");
}

void DictionaryDatabase::insert(const QString& table, const QStringList& columns,
                                const QVariantList& values) const
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
        QSqlQuery query(db_.database());
        if (!query.prepare(sql))
            throw std::runtime_error(
                (query.lastError().text() + QLatin1Char('\n') + sql).toStdString());
        found = prepared_.emplace(sql, std::move(query)).first;
    }
    QSqlQuery& query = found->second;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throw std::runtime_error(
            (query.lastError().text() + QLatin1Char('\n') + sql).toStdString());
}

void DictionaryDatabase::addSearch(const QString& table, int seq, const QString& name,
                                   const QString& index, const QString& title)
{
    insert(QStringLiteral("SPESQ"),
           {QStringLiteral("ARQUIVO"), QStringLiteral("SEQ"), QStringLiteral("NOMEPESQUISA"),
            QStringLiteral("INDICE"), QStringLiteral("TITULO")},
           {table, seq, table + QStringLiteral("_P_") + name, index, title});
}

void DictionaryDatabase::addSearchField(const QString& table, const QString& field)
{
    insert(QStringLiteral("SPESQAUX"), {QStringLiteral("ARQUIVO"), QStringLiteral("CAMPOS")},
           {table, field});
}

void DictionaryDatabase::setVersion(int version)
{
    db_.execute(QStringLiteral("DELETE FROM SISTEMA"));
    db_.execute(QStringLiteral("INSERT INTO SISTEMA (VERSAO) VALUES (%1)").arg(version));
}

void DictionaryDatabase::addTable(const DictionaryTable& table, bool createTable)
{
    addTableRows(table, createTable);
    // Prepared statements hold their tables on Firebird: a test may drop them later.
    prepared_.clear();
}

void DictionaryDatabase::addTableRows(const DictionaryTable& table, bool createTable)
{
    insert(QStringLiteral("SARQUIVO"),
           {QStringLiteral("NOME_ARQUIVO"), QStringLiteral("VERSAO"),
            QStringLiteral("PESQUISA_AVANCADA"), QStringLiteral("ARQUIVO_PAI"),
            QStringLiteral("SINCRONIZAR"), QStringLiteral("CAMPO_CONFIG_SINCRONISMO"),
            QStringLiteral("PERMITE_AGENDAMENTO"), QStringLiteral("COD_MODULO"),
            QStringLiteral("DESCRICAO_TABELA")},
           {table.name, 1, flag(table.advancedSearch), table.parent, flag(table.synchronise),
            table.synchronise ? QStringLiteral("SINC_") + table.name : QString(), 0, table.module,
            table.description.isEmpty() ? table.name : table.description});
    for (const auto& [pai, filho] : table.parentLinks)
        insert(QStringLiteral("SARQ_RELACIONA_PAI"),
               {QStringLiteral("ARQUIVO_PAI"), QStringLiteral("ARQUIVO_FILHO"),
                QStringLiteral("CAMPO_PAI"), QStringLiteral("CAMPO_FILHO")},
               {table.parent, table.name, pai, filho});

    QStringList columns = {QStringLiteral("ARQUIVO"),
                           QStringLiteral("NOME"),
                           QStringLiteral("SEQUENCIA"),
                           QStringLiteral("DISCRIMINACAO"),
                           QStringLiteral("TIPO"),
                           QStringLiteral("TAMANHO"),
                           QStringLiteral("CHAVE_DE_PESQUISA"),
                           QStringLiteral("MASCARA"),
                           QStringLiteral("PESQUISA_VISIVEL"),
                           QStringLiteral("TIPO_CONTROLE"),
                           QStringLiteral("PROPRIEDADE_CONTROLE"),
                           QStringLiteral("INCREMENTO"),
                           QStringLiteral("VALOR_PADRAO"),
                           QStringLiteral("SOMENTE_LEITURA"),
                           QStringLiteral("PREENCHIMENTO_OBRIGATORIO"),
                           QStringLiteral("VISIVEL"),
                           QStringLiteral("LOOKUP_ARQUIVO"),
                           QStringLiteral("LOOKUP_CP_RETORNO"),
                           QStringLiteral("SEQUENCIA_PESQUISA"),
                           QStringLiteral("ATUALIZA_LOOKUP"),
                           QStringLiteral("NAO_SINCRONIZAR"),
                           QStringLiteral("CAMPO_DESCRITIVO"),
                           QStringLiteral("BLOQUEAR_DUPLICACAO"),
                           QStringLiteral("DISPLAY_ABREVIADO"),
                           QStringLiteral("PRINCIPAL")};
    if (references_)
        columns << QStringLiteral("REFERENCIA1") << QStringLiteral("REFERENCIA2")
                << QStringLiteral("HINT") << QStringLiteral("PREC_DECIMAL_ARREDONDAMENTO");
    QStringList definitions, keys;
    int sequence = 0;
    for (const DictionaryField& f : table.fields) {
        ++sequence;
        QVariantList values = {table.name,
                               f.name,
                               sequence,
                               f.description.isEmpty() ? f.name : f.description,
                               f.type,
                               f.size,
                               flag(f.key),
                               f.mask,
                               flag(f.visibleInSearch),
                               f.control,
                               f.controlProperties,
                               f.increment,
                               f.defaultValue,
                               flag(f.readOnly),
                               flag(f.required),
                               flag(f.visible),
                               f.lookupTable,
                               f.lookupReturn,
                               sequence,
                               flag(f.lookupUpdates),
                               0,
                               flag(f.descriptive),
                               flag(f.blockDuplication),
                               f.abbreviation,
                               flag(f.main)};
        if (references_)
            values << f.reference1 << f.reference2 << f.hint << f.decimalPrecision;
        insert(QStringLiteral("SATRIB"), columns, values);
        for (const auto& [pai, filho] : f.lookupLinks)
            insert(QStringLiteral("SLOOKUP"),
                   {QStringLiteral("ARQUIVO"), QStringLiteral("CAMPO"), QStringLiteral("CAMPOPAI"),
                    QStringLiteral("CAMPOFILHO")},
                   {table.name, f.name, pai, filho});
        for (const auto& [texto, valor] : f.listValues)
            insert(QStringLiteral("SLISTA_CONTROLE"),
                   {QStringLiteral("ARQUIVO"), QStringLiteral("CAMPO"), QStringLiteral("TEXTO"),
                    QStringLiteral("VALOR")},
                   {table.name, f.name, texto, valor});
        definitions << f.name + QLatin1Char(' ') + columnTypeOf(*this, f) +
                           (f.key ? QStringLiteral(" NOT NULL") : QString());
        if (f.key)
            keys << f.name;
    }
    if (createTable && !definitions.isEmpty()) {
        if (!keys.isEmpty())
            definitions << QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QLatin1Char(',')));
        db_.execute(QStringLiteral("CREATE TABLE %1 (%2)")
                        .arg(table.name, definitions.join(QStringLiteral(", "))));
    }
}

QList<DictionaryTable> DictionaryDatabase::sampleApplication()
{
    DictionaryTable cidade{QStringLiteral("TCIDADE")};
    cidade.description = QStringLiteral("Cidades");
    cidade.module = QStringLiteral("CAD");
    cidade.fields = {
        {.name = QStringLiteral("CODIGO"),
         .type = QStringLiteral("ftInteger"),
         .key = true,
         .increment = 1},
        {.name = QStringLiteral("NOME"), .size = 60, .required = true},
        {.name = QStringLiteral("UF"), .size = 2, .mask = QStringLiteral("*!")},
    };

    DictionaryTable cliente{QStringLiteral("TCLIENTE")};
    cliente.description = QStringLiteral("Clientes");
    cliente.module = QStringLiteral("CAD");
    cliente.advancedSearch = true;
    cliente.fields = {
        {.name = QStringLiteral("COD_EMPRESA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("CODIGO"),
         .type = QStringLiteral("ftInteger"),
         .key = true,
         .increment = 1},
        {.name = QStringLiteral("NOME"),
         .size = 60,
         .required = true,
         .hint = QStringLiteral("Nome completo"),
         .descriptive = true},
        {.name = QStringLiteral("COD_CIDADE"),
         .type = QStringLiteral("ftInteger"),
         .control = QStringLiteral("PESQUISA")},
        {.name = QStringLiteral("NOME_CIDADE"),
         .size = 60,
         .readOnly = true,
         .lookupTable = QStringLiteral("TCIDADE"),
         .lookupReturn = QStringLiteral("NOME"),
         .lookupUpdates = true,
         .lookupLinks = {{QStringLiteral("COD_CIDADE"), QStringLiteral("CODIGO")}}},
        {.name = QStringLiteral("SITUACAO"),
         .size = 1,
         .control = QStringLiteral("Lista"),
         .defaultValue = QStringLiteral("A"),
         .listValues = {{QStringLiteral("Inativo"), QStringLiteral("I")},
                        {QStringLiteral("Ativo"), QStringLiteral("A")}}},
        {.name = QStringLiteral("LIMITE"),
         .type = QStringLiteral("ftCurrency"),
         .mask = QStringLiteral("#,##0.00")},
        {.name = QStringLiteral("DATA_CADASTRO"),
         .type = QStringLiteral("ftDate"),
         .control = QStringLiteral("DATA")},
        {.name = QStringLiteral("OBS"),
         .type = QStringLiteral("ftMemo"),
         .control = QStringLiteral("MEMO"),
         .visibleInSearch = false},
        {.name = QStringLiteral("UF_CIDADE"),
         .size = 2,
         .readOnly = true,
         .lookupTable = QStringLiteral("TCIDADE"),
         .lookupReturn = QStringLiteral("UF"),
         .lookupLinks = {{QStringLiteral("COD_CIDADE"), QStringLiteral("CODIGO")}}},
    };

    DictionaryTable pedido{QStringLiteral("TPEDIDO")};
    pedido.description = QStringLiteral("Pedidos");
    pedido.module = QStringLiteral("VEN");
    pedido.fields = {
        {.name = QStringLiteral("COD_EMPRESA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("CODIGO"),
         .type = QStringLiteral("ftInteger"),
         .key = true,
         .increment = 1},
        {.name = QStringLiteral("COD_CLIENTE"),
         .type = QStringLiteral("ftInteger"),
         .control = QStringLiteral("PESQUISA")},
        {.name = QStringLiteral("DATA"),
         .type = QStringLiteral("ftDateTime"),
         .control = QStringLiteral("DATAHORA")},
        {.name = QStringLiteral("TOTAL"), .type = QStringLiteral("ftCurrency"), .readOnly = true},
        {.name = QStringLiteral("NOME_CLIENTE"),
         .size = 60,
         .readOnly = true,
         .lookupTable = QStringLiteral("TCLIENTE"),
         .lookupReturn = QStringLiteral("NOME"),
         .lookupLinks = {{QStringLiteral("COD_EMPRESA"), QStringLiteral("COD_EMPRESA")},
                         {QStringLiteral("COD_CLIENTE"), QStringLiteral("CODIGO")}}},
    };

    DictionaryTable itens{QStringLiteral("TPEDIDO_ITENS")};
    itens.description = QStringLiteral("Itens do pedido");
    itens.module = QStringLiteral("VEN");
    itens.parent = QStringLiteral("TPEDIDO");
    itens.parentLinks = {{QStringLiteral("COD_EMPRESA"), QStringLiteral("COD_EMPRESA")},
                         {QStringLiteral("CODIGO"), QStringLiteral("COD_PEDIDO")}};
    itens.fields = {
        {.name = QStringLiteral("COD_EMPRESA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("COD_PEDIDO"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("SEQUENCIA"),
         .type = QStringLiteral("ftInteger"),
         .key = true,
         .increment = 1},
        {.name = QStringLiteral("PRODUTO"), .size = 60},
        {.name = QStringLiteral("QUANTIDADE"), .type = QStringLiteral("ftSistemaFloatQuantidade")},
        {.name = QStringLiteral("VALOR_UNITARIO"),
         .type = QStringLiteral("ftSistemaFloatVlUnitario"),
         .decimalPrecision = 4},
    };
    return {cidade, cliente, pedido, itens};
}

void DictionaryDatabase::addSampleApplication()
{
    setVersion(1);
    for (const DictionaryTable& table : sampleApplication())
        addTable(table);
    insert(QStringLiteral("SADMMOD"),
           {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"),
            QStringLiteral("PESQUISA_AVANCADA")},
           {QStringLiteral("CAD"), QStringLiteral("Cadastros"), 1});
    insert(QStringLiteral("SADMMOD"),
           {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"),
            QStringLiteral("PESQUISA_AVANCADA")},
           {QStringLiteral("VEN"), QStringLiteral("Vendas"), 0});
    insert(QStringLiteral("SINDSEC"),
           {QStringLiteral("ARQUIVO"), QStringLiteral("NOME"), QStringLiteral("TIPO")},
           {QStringLiteral("TCLIENTE"), QStringLiteral("IX_CLIENTE_NOME"), 0});
    insert(
        QStringLiteral("SINDSECA"),
        {QStringLiteral("ARQUIVO"), QStringLiteral("NOME"), QStringLiteral("CAMPO"),
         QStringLiteral("SEQUENCIA")},
        {QStringLiteral("TCLIENTE"), QStringLiteral("IX_CLIENTE_NOME"), QStringLiteral("NOME"), 1});
    insert(QStringLiteral("TEMPRESA"),
           {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("UF"),
            QStringLiteral("HORARIO_VERAO"), QStringLiteral("REGIME_FEDERAL"),
            QStringLiteral("CONTRIBUINTE_IPI"), QStringLiteral("PRECISAO_DECI_QTDE"),
            QStringLiteral("PRECISAO_DECI_PERC"), QStringLiteral("PRECISAO_DECI_VALO"),
            QStringLiteral("PRECISAO_DECI_FATOR_CONV")},
           {1, QStringLiteral("Empresa Matriz"), QStringLiteral("SP"), 0, 2, 1, 3, 2, 2, 6});
    prepared_.clear();
}

void DictionaryDatabase::addUserFieldsTable()
{
    db_.execute(
        QStringLiteral(
            "CREATE TABLE tcampo_personalizado (codigo INTEGER NOT NULL PRIMARY KEY, form %1, "
            "data_source %2, referencia %1, posicao INTEGER, campo %1, publicado SMALLINT)")
            .arg(textType(100), textType(200)));
}

void DictionaryDatabase::addWorkOrderTables()
{
    const QString guid = textType(50);
    const QString quantidade = QStringLiteral("NUMERIC(18,4)");
    const QStringList ddl = {
        QStringLiteral("CREATE TABLE TOS (COD_EMPRESA INTEGER NOT NULL, CODIGO INTEGER NOT NULL, "
                       "N_OS %1, TITULO %2, "
                       "DT_PREVISTA %3, QTDE_PROD_TOTAL %4, PRIMARY KEY (COD_EMPRESA, CODIGO))")
            .arg(textType(10), textType(100), dateTimeType(), quantidade),
        QStringLiteral(
            "CREATE TABLE TOS_AUX (COD_EMPRESA INTEGER NOT NULL, COD_OS INTEGER NOT NULL, CODIGO "
            "INTEGER NOT NULL, "
            "COD_OS_COMPLETO %1, SUBTITULO %2, PRIMARY KEY (COD_EMPRESA, COD_OS, CODIGO))")
            .arg(textType(15), textType(100)),
        QStringLiteral("CREATE TABLE TOS_SOLICITACAO_NECESSIDADE (COD_EMPRESA INTEGER NOT NULL, "
                       "COD_OS INTEGER NOT NULL, "
                       "COD_SOLICITACAO INTEGER NOT NULL, GUID_SOLICITACAO %1, PRIMARY KEY "
                       "(COD_EMPRESA, COD_OS, "
                       "COD_SOLICITACAO))")
            .arg(guid),
        QStringLiteral("CREATE TABLE TSOL_MAX (GUID_LINHA %1 NOT NULL PRIMARY KEY, COD_PRODUTO "
                       "INTEGER, SITUACAO %2, "
                       "DT_NECESSIDADE DATE, DETALHE %3, OBS %4, QTDE %5, QTDE_COMPROMETIDA %5, "
                       "QTDE_ENTREGUE %5, "
                       "QTDE_ENTREGUE_COMPROMET %5)")
            .arg(guid, textType(20), textType(100), textType(1998), quantidade),
        QStringLiteral("CREATE TABLE TORCAMENTO (COD_EMPRESA INTEGER NOT NULL, CODIGO INTEGER NOT "
                       "NULL, N_ORCAMENTO %1, "
                       "VERSAO %2, RESPONSAVEL %3, DT_PREVISAO_ENTREGA %4, DT_APROVACAO %4, "
                       "CLIENTE_ENTREGA %3, "
                       "COD_CLIENTE INTEGER, PRIMARY KEY (COD_EMPRESA, CODIGO))")
            .arg(textType(20), textType(10), textType(100), dateTimeType()),
        QStringLiteral("CREATE TABLE TORCAMENTO_ITENS (COD_EMPRESA INTEGER NOT NULL, COD_ORCAMENTO "
                       "INTEGER NOT NULL, "
                       "GUID_LINHA %1 NOT NULL, DESCRICAO %2, OBS_PARA_PRODUCAO %3, N_PEDIDO %4, "
                       "N_PEDIDO_ITEM %4, "
                       "PRIMARY KEY (COD_EMPRESA, GUID_LINHA))")
            .arg(guid, textType(500), textType(100), textType(20)),
    };
    for (const QString& statement : ddl)
        db_.execute(statement);
}

void DictionaryDatabase::addGeneratedTables(int tables, int fieldsPerTable)
{
    QSqlDatabase db = db_.database();
    db.transaction();
    for (int t = 0; t < tables; ++t) {
        DictionaryTable table{QStringLiteral("TGERADA_%1").arg(t, 4, 10, QLatin1Char('0'))};
        for (int f = 0; f < fieldsPerTable; ++f) {
            DictionaryField field{.name =
                                      QStringLiteral("CAMPO_%1").arg(f, 3, 10, QLatin1Char('0'))};
            field.key = f == 0;
            field.type = f % 3 == 0 ? QStringLiteral("ftInteger") : QStringLiteral("ftString");
            field.size = 40;
            if (f % 10 == 5) {
                field.lookupTable = QStringLiteral("TCIDADE");
                field.lookupReturn = QStringLiteral("NOME");
                field.lookupLinks = {{field.name, QStringLiteral("CODIGO")}};
            }
            if (f % 10 == 7) {
                field.control = QStringLiteral("Lista");
                field.listValues = {{QStringLiteral("Um"), QStringLiteral("1")},
                                    {QStringLiteral("Dois"), QStringLiteral("2")},
                                    {QStringLiteral("Tres"), QStringLiteral("3")}};
            }
            table.fields << field;
        }
        addTableRows(table, false);
    }
    prepared_.clear();
    db.commit();
}

}  // namespace testsupport
