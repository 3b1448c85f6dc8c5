#include "framework/data/Dialect.h"

namespace zol::dialeto {
namespace {

// The phonetic function's replacements, applied in this order.
const std::pair<const char*, const char*> kFonetica[] = {
    {"ch", "x"}, {"k", "c"},  {"ss", "s"}, {"sc", "s"}, {"z", "s"}, {"ç", "s"}, {"ph", "f"},
    {"tt", "t"}, {"rr", "r"}, {"y", "i"},  {"w", "v"},  {"o", "o"}, {"á", "a"}, {"à", "a"},
    {"ä", "a"},  {"â", "a"},  {"ã", "a"},  {"é", "e"},  {"è", "e"}, {"ë", "e"}, {"ê", "e"},
    {"í", "i"},  {"ì", "i"},  {"ï", "i"},  {"î", "i"},  {"ó", "o"}, {"ò", "o"}, {"ö", "o"},
    {"õ", "o"},  {"ô", "o"},  {"ú", "u"},  {"ù", "u"},  {"ü", "u"}, {"û", "u"}, {"n", "m"},
    {"e", "e"},  {"-", ""}};

QString substituicoesFoneticas(const QString& texto)
{
    QString expressao = texto;
    for (const auto& [de, para] : kFonetica)
        expressao = QStringLiteral("REPLACE(%1, '%2', '%3')")
                        .arg(expressao, QString::fromUtf8(de), QString::fromUtf8(para));
    return expressao;
}

const QString kCaseInsensitiveFirebird = QStringLiteral("upper(cast(:%1 as varchar(255)))");
// SQL Server's case- and accent-insensitive collation, written after the compared parameter.
const QString kColacaoSemAcento = QStringLiteral("COLLATE Latin1_General_CI_AI");

}  // namespace

bool ehSqlServer(TTipoBanco tipoBanco)
{
    return tipoBanco == tbSQLServer || tipoBanco == tbODBC;
}

QString textoSql(TTipoBanco tipoBanco, const QString& texto)
{
    QString t = texto;
    if (tipoBanco == tbMySQL)
        t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString formatoData(TTipoBanco tipoBanco)
{
    return ehSqlServer(tipoBanco) ? QStringLiteral("set dateformat mdy") : QString();
}

QString criaTabelaTrace()
{
    return QStringLiteral(
        " CREATE TABLE  TLOG_SISTEMA (  DATA       DATETIME,  DESCRICAO  VARCHAR(1000))");
}

SqlComParametros existeTabela(TTipoBanco tipoBanco, const QString& tabela)
{
    switch (tipoBanco) {
        case tbInterbase:
            return {QStringLiteral(
                        "select trim(rdb$relation_name) as Nome_tabela from rdb$relations where "
                        "upper(rdb$relation_name) = ") +
                        kCaseInsensitiveFirebird.arg(QStringLiteral("pNome")),
                    {{QStringLiteral("pNome"), tabela}}};
        case tbMySQL:
            return {QStringLiteral(
                        "select table_name as Nome_tabela from information_schema.tables where "
                        "table_schema = database() and upper(table_name) = upper(:pNome)"),
                    {{QStringLiteral("pNome"), tabela}}};
        case tbOracle:
            return {QStringLiteral("select table_name as Nome_tabela from user_tables where "
                                   "table_name = upper(:pNome)"),
                    {{QStringLiteral("pNome"), tabela}}};
        case tbSQLServer:
        case tbODBC:
            break;
    }
    return {QStringLiteral("select Name as Nome_tabela from sys.tables where (name = ") +
                textoSql(tipoBanco, tabela) + QStringLiteral(") "),
            {}};
}

SqlComParametros existeCampo(TTipoBanco tipoBanco, const QString& tabela, const QString& campo)
{
    const QList<std::pair<QString, QVariant>> parametros{{QStringLiteral("pTabela"), tabela},
                                                         {QStringLiteral("pCampo"), campo}};
    switch (tipoBanco) {
        case tbInterbase:
            return {
                QStringLiteral("select trim(rdb$field_name) as name from rdb$relation_fields where "
                               "upper(rdb$relation_name) = ") +
                    kCaseInsensitiveFirebird.arg(QStringLiteral("pTabela")) +
                    QStringLiteral(" and upper(rdb$field_name) = ") +
                    kCaseInsensitiveFirebird.arg(QStringLiteral("pCampo")),
                parametros};
        case tbMySQL:
            return {QStringLiteral(
                        "select column_name as name from information_schema.columns where "
                        "table_schema = database() and upper(table_name) = upper(:pTabela) and "
                        "upper(column_name) = upper(:pCampo)"),
                    parametros};
        case tbOracle:
            return {QStringLiteral(
                        "select column_name as name from user_tab_columns where table_name = "
                        "upper(:pTabela) and column_name = upper(:pCampo)"),
                    parametros};
        case tbSQLServer:
        case tbODBC:
            break;
    }
    return {QStringLiteral(
                "select colunas.name from sys.columns colunas inner join sys.tables tabela on "
                "tabela.object_id = colunas.object_id where (tabela.name = ") +
                textoSql(tipoBanco, tabela) + QStringLiteral(") and ") +
                QStringLiteral("(colunas.name = ") + textoSql(tipoBanco, campo) +
                QStringLiteral(")"),
            {}};
}

QString nomesTabelas(TTipoBanco tipoBanco)
{
    switch (tipoBanco) {
        case tbInterbase:
            return QStringLiteral(
                "select trim(rdb$relation_name) as NomeTabela from rdb$relations where "
                "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null order by 1");
        case tbMySQL:
            return QStringLiteral(
                "select table_name as NomeTabela from information_schema.tables where "
                "table_schema = database() and table_type = 'BASE TABLE' order by table_name");
        case tbOracle:
            return QStringLiteral(
                "select table_name as NomeTabela from user_tables order by table_name");
        case tbSQLServer:
        case tbODBC:
            break;
    }
    return QStringLiteral(
        "SELECT C.name as NomeTabela FROM sys.tables AS C WHERE (c.type_desc = 'USER_TABLE')order "
        "by c.name ");
}

QString tabelasOracle()
{
    return QStringLiteral("SELECT * FROM USER_TABLES");
}

QString existeFuncaoFonetica(TTipoBanco tipoBanco)
{
    switch (tipoBanco) {
        case tbInterbase:
            return QStringLiteral(
                "select max(trim(rdb$function_name)) as existe from rdb$functions where "
                "rdb$function_name = 'FUNFONETICA'");
        case tbMySQL:
            return QStringLiteral(
                "select max(routine_name) as existe from information_schema.routines where "
                "routine_schema = database() and upper(routine_name) = 'FUNFONETICA'");
        case tbOracle:
            return QStringLiteral(
                "select max(object_name) as existe from user_objects where object_type = "
                "'FUNCTION' and object_name = 'FUNFONETICA'");
        case tbSQLServer:
        case tbODBC:
            break;
    }
    return QStringLiteral("select object_id('funFonetica','FN' ) as existe");
}

QString criaFuncaoFonetica(TTipoBanco tipoBanco)
{
    switch (tipoBanco) {
        case tbInterbase:
            return QStringLiteral(
                       "CREATE FUNCTION funFonetica (pTexto VARCHAR(8000)) RETURNS VARCHAR(8000) "
                       "AS BEGIN RETURN ") +
                   substituicoesFoneticas(QStringLiteral("LOWER(TRIM(pTexto))")) +
                   QStringLiteral("; END");
        case tbMySQL:
            return QStringLiteral(
                       "CREATE FUNCTION funFonetica (pTexto VARCHAR(8000)) RETURNS VARCHAR(8000) "
                       "DETERMINISTIC RETURN ") +
                   substituicoesFoneticas(QStringLiteral("LOWER(TRIM(pTexto))"));
        case tbOracle:
            return QStringLiteral(
                       "CREATE OR REPLACE FUNCTION funFonetica (pTexto VARCHAR2) RETURN VARCHAR2 "
                       "IS BEGIN RETURN ") +
                   substituicoesFoneticas(QStringLiteral("LOWER(TRIM(pTexto))")) +
                   QStringLiteral("; END;");
        case tbSQLServer:
        case tbODBC:
            break;
    }
    return QStringLiteral(
               "CREATE function funFonetica (@STRING VARCHAR(8000)) RETURNS VARCHAR(8000) AS BEGIN "
               "RETURN ") +
           substituicoesFoneticas(QStringLiteral("LOWER(LTRIM (RTRIM (@STRING)))")) +
           QStringLiteral(" END");
}

QString modeloRecuperacao(TTipoBanco tipoBanco, const QString& banco)
{
    if (!ehSqlServer(tipoBanco))
        return {};
    return QStringLiteral("SELECT name, recovery_model_desc FROM sys.databases  WHERE name= ") +
           textoSql(tipoBanco, banco);
}

QString snapshotLeituraConfirmada(TTipoBanco tipoBanco, const QString& banco)
{
    if (!ehSqlServer(tipoBanco))
        return {};
    return QStringLiteral(" SELECT is_read_committed_snapshot_on FROM sys.databases WHERE name= ") +
           textoSql(tipoBanco, banco);
}

QString camposLookupAtualizados(TTipoBanco tipoBanco)
{
    // Oracle stores the empty text as null, so coalesce(x, '') <> '' never holds there.
    if (tipoBanco == tbOracle)
        return QStringLiteral(
            "select lookup_arquivo, lookup_cp_retorno, atualiza_lookup from  satrib where "
            "(atualiza_lookup = 1) and (LOOKUP_ARQUIVO is not null) and "
            "(LOOKUP_cp_retorno is not null)");
    return QStringLiteral(
        "select lookup_arquivo, lookup_cp_retorno, atualiza_lookup from  satrib where "
        "(atualiza_lookup = 1) and (coalesce(LOOKUP_ARQUIVO, '') <> '') and "
        "(coalesce(LOOKUP_cp_retorno, '') <> '')");
}

QString atualizaIni(TTipoBanco tipoBanco)
{
    const QString valor = ehSqlServer(tipoBanco) ? QStringLiteral("cast(:pVALOR as varbinary(max))")
                                                 : QStringLiteral(":pVALOR");
    return QStringLiteral(
               "Update TINI set SESSAO = :pSESSAO, CHAVE = :pCHAVE, VALOR = %1 WHERE\n"
               " CHAVE = :pCHAVE AND SESSAO =:pSESSAO")
        .arg(valor);
}

QString insereIni(TTipoBanco tipoBanco)
{
    const QString valor = ehSqlServer(tipoBanco) ? QStringLiteral("cast(:pVALOR as varbinary(max))")
                                                 : QStringLiteral(":pVALOR");
    return QStringLiteral("INSERT INTO TINI(SESSAO ,CHAVE ,VALOR) VALUES (:pSESSAO,:pCHAVE, %1)")
        .arg(valor);
}

QString leIni(TTipoBanco)
{
    return QStringLiteral("select * from tini WHERE\n CHAVE = :pCHAVE AND SESSAO =:pSESSAO");
}

QString ajustaSelectFirst(TTipoBanco tipoBanco, const QString& select)
{
    QString texto = select;
    if (tipoBanco == tbSQLServer)
        texto.replace(QLatin1String("||"), QLatin1String("+"));
    static const QString kFirst = QStringLiteral(" FIRST ");
    const qsizetype inicio = texto.indexOf(kFirst, 0, Qt::CaseInsensitive);
    if (inicio < 0)
        return texto;
    const qsizetype depois = inicio + kFirst.size();
    qsizetype fim = texto.indexOf(QLatin1Char(' '), depois);
    if (fim < 0)
        fim = texto.size();
    const QString quantidade = texto.mid(depois, fim - depois);
    const QString clausula = QStringLiteral("FIRST ") + quantidade + QLatin1Char(' ');
    switch (tipoBanco) {
        case tbMySQL:
            texto.replace(clausula, QStringLiteral(" "), Qt::CaseInsensitive);
            return texto + QStringLiteral(" limit ") + quantidade;
        case tbOracle:
            texto.replace(clausula, QStringLiteral(" "), Qt::CaseInsensitive);
            return QStringLiteral("Select *  from ( ") + texto + QStringLiteral(") where ROWNUM ") +
                   (quantidade == QLatin1String("1") ? QStringLiteral(" = 1 ")
                                                     : QStringLiteral(" <= ") + quantidade);
        case tbSQLServer:
            texto.replace(clausula, QStringLiteral(" TOP ") + quantidade + QLatin1Char(' '),
                          Qt::CaseInsensitive);
            return texto;
        case tbInterbase:
        case tbODBC:
            break;
    }
    return texto;
}

int comprimentoMaximoApelido(TTipoBanco tipoBanco)
{
    switch (tipoBanco) {
        case tbInterbase:
            return 31;
        case tbMySQL:
            return 64;
        case tbOracle:
            return 30;
        case tbSQLServer:
        case tbODBC:
            break;
    }
    return 128;
}

QString consultaLookup(TTipoBanco tipoBanco, const QString& colunas, const QString& tabela,
                       const QString& condicao)
{
    const QString dica = ehSqlServer(tipoBanco) ? QStringLiteral(" with (nolock)") : QString();
    return QStringLiteral("select ") + colunas + QStringLiteral(" from  ") + tabela + dica +
           QStringLiteral(" where ") + condicao;
}

QString registroVizinho(TTipoBanco tipoBanco, const QString& campo, const QString& tabela,
                        const QString& condicoes, const QString& indice, bool proximo)
{
    QString ordem =
        QStringLiteral(" order by ") + QString(indice).replace(QLatin1Char(';'), QLatin1Char(','));
    if (!proximo)
        ordem += QStringLiteral(" desc");
    switch (tipoBanco) {
        case tbInterbase:
            return QStringLiteral("select first 1 ") + campo + QStringLiteral(" from ") + tabela +
                   condicoes + QLatin1Char('\n') + ordem;
        case tbMySQL:
            // The row limit comes after the order: MySQL refuses it anywhere else.
            return QStringLiteral("select ") + campo + QStringLiteral(" from ") + tabela +
                   condicoes + QLatin1Char('\n') + ordem + QStringLiteral("\n limit 1 ");
        case tbOracle:
            // ROWNUM is given before the rows are ordered: the ordered rows are limited outside.
            return QStringLiteral("select * from (select ") + campo + QStringLiteral(" from ") +
                   tabela + condicoes + QLatin1Char('\n') + ordem +
                   QStringLiteral(") where rownum = 1 ");
        case tbSQLServer:
        case tbODBC:
            break;
    }
    return QStringLiteral("select top 1 ") + campo + QStringLiteral(" from ") + tabela + condicoes +
           QLatin1Char('\n') + ordem;
}

QString comparaTextoSemCaixa(TTipoBanco tipoBanco, const QString& coluna, const QString& operador,
                             const QString& parametro)
{
    const QString comparacao = colunaSemCaixa(tipoBanco, coluna) + QLatin1Char(' ') + operador +
                               QLatin1Char(' ') + parametroSemCaixa(tipoBanco, parametro);
    return ehSqlServer(tipoBanco) ? comparacao + QLatin1Char(' ') + kColacaoSemAcento : comparacao;
}

QString funcaoFonetica(TTipoBanco tipoBanco)
{
    return ehSqlServer(tipoBanco) ? QStringLiteral("dbo.funFonetica(")
                                  : QStringLiteral("funFonetica(");
}

QString colacaoSemAcento(TTipoBanco tipoBanco)
{
    return ehSqlServer(tipoBanco) ? QLatin1Char(' ') + kColacaoSemAcento + QLatin1Char(' ')
                                  : QString();
}

QString colunaSemCaixa(TTipoBanco tipoBanco, const QString& coluna)
{
    if (tipoBanco == tbInterbase || tipoBanco == tbOracle)
        return QStringLiteral("upper(") + coluna + QLatin1Char(')');
    return coluna;
}

QString parametroSemCaixa(TTipoBanco tipoBanco, const QString& parametro)
{
    switch (tipoBanco) {
        case tbInterbase:
            // Firebird cannot type a parameter inside a function without the cast; the length
            // holds any text a filter or a search is given.
            return QStringLiteral("upper(cast(:") + parametro +
                   QStringLiteral(" as varchar(1000)))");
        case tbOracle:
            return QStringLiteral("upper(:") + parametro + QLatin1Char(')');
        case tbMySQL:
        case tbSQLServer:
        case tbODBC:
            break;
    }
    return QLatin1Char(':') + parametro;
}

}  // namespace zol::dialeto
