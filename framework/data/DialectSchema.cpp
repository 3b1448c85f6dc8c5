// Each kind's statements for the structure of tables: column types, keys, indexes, the
// catalogue questions asked before a column goes, and the audit and lookup statements that
// differ by kind.

#include <QHash>
#include <QRegularExpression>

#include "framework/data/Dialect.h"
#include "framework/library/Exception.h"

namespace zol::dialeto {
namespace {

// An ODBC source is a SQL Server here.
TTipoBanco tipoEfetivo(TTipoBanco tipoBanco)
{
    // Switches on the result need no tbODBC case of their own. The functions below that test the
    // raw kind compare it only with tbInterbase, tbMySQL or tbOracle, so an ODBC source takes the
    // same branch as SQL Server there too.
    return tipoBanco == tbODBC ? tbSQLServer : tipoBanco;
}

// The column type of a family, ready to be appended straight after a column name: that is why each
// text starts with a space. `n` is the size and is read only for Texto. In the inner switches
// `default` is SQL Server's form, shared with MySQL wherever MySQL has no case of its own, so a
// new kind would silently receive SQL Server's types.
QString tipoDaFamilia(TTipoBanco tipoBanco, FamiliaTipo familia, const QString& n)
{
    switch (familia) {
        case FamiliaTipo::Texto:
            switch (tipoBanco) {
                case tbInterbase:
                    return QStringLiteral(" varchar (") + n + QStringLiteral(") character set ") +
                           kCharSetFirebird;
                case tbOracle:
                    return QStringLiteral(" Nvarchar2 (") + n + QLatin1Char(')');
                default:
                    return QStringLiteral(" varchar (") + n + QLatin1Char(')');
            }
        case FamiliaTipo::Inteiro:
            switch (tipoBanco) {
                case tbInterbase:
                    return QStringLiteral(" integer ");
                case tbOracle:
                    return QStringLiteral(" number (9) ");
                default:
                    return QStringLiteral(" int ");
            }
        case FamiliaTipo::Real:
            switch (tipoBanco) {
                case tbInterbase:
                    return QStringLiteral(" double Precision ");
                case tbMySQL:
                    return QStringLiteral(" double ");
                case tbOracle:
                    return QStringLiteral(" number ");
                default:
                    return QStringLiteral(" float  ");
            }
        // SQL Server gets datetime for Data, Hora and DataHora alike, so the column type alone
        // does not tell these three families apart there. Oracle likewise uses TIMESTAMP for both
        // Hora and DataHora.
        case FamiliaTipo::Data:
            switch (tipoBanco) {
                case tbInterbase:
                    return QStringLiteral(" Date ");
                case tbMySQL:
                    return QStringLiteral(" date ");
                case tbOracle:
                    return QStringLiteral(" date  ");
                default:
                    return QStringLiteral(" datetime  ");
            }
        case FamiliaTipo::Hora:
            switch (tipoBanco) {
                case tbInterbase:
                    return QStringLiteral(" time ");
                case tbMySQL:
                    return QStringLiteral(" time ");
                case tbOracle:
                    return QStringLiteral(" TIMESTAMP  ");
                default:
                    return QStringLiteral(" datetime  ");
            }
        case FamiliaTipo::DataHora:
            switch (tipoBanco) {
                case tbInterbase:
                    return QStringLiteral(" TIMESTAMP ");
                case tbMySQL:
                    return QStringLiteral(" datetime ");
                case tbOracle:
                    return QStringLiteral(" TIMESTAMP  ");
                default:
                    return QStringLiteral(" datetime  ");
            }
        case FamiliaTipo::Blob:
            switch (tipoBanco) {
                case tbInterbase:
                    return QStringLiteral(" BLOB SUB_TYPE 0 SEGMENT SIZE 80 ");
                case tbMySQL:
                    return QStringLiteral(" LONGBLOB ");
                case tbOracle:
                    return QStringLiteral(" BLOB  ");
                default:
                    return QStringLiteral(" varbinary(max) ");
            }
        case FamiliaTipo::Desconhecido:
            break;
    }
    // Reached for Desconhecido: an unknown type gives an empty text and raises nothing.
    // definicaoColuna then returns at most " not null ", so whoever builds a column can tell this
    // case beforehand only through familiaTipo.
    return {};
}

// The character rule behind both identificadorValido overloads. An empty name fails. Letters and
// digits are Unicode ones, so an accented letter passes, while a space, quote, hyphen, comma,
// semicolon or parenthesis fails. The dot lets a qualified name such as "dbo.TABELA" through, and
// "$" is needed for names the database itself makes, such as Firebird's "RDB$..." ones.
bool soCaracteresDeNome(const QString& nome, bool aceitaCerquilha)
{
    if (nome.isEmpty())
        return false;
    for (const QChar c : nome)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'$' && c != u'.' &&
            !(c == u'#' && aceitaCerquilha))
            return false;
    return true;
}

// A numeric default as the statement writes it: a number, its decimals after "." (a ","
// reads as the decimal separator); anything else raises.
QString numeroPadrao(const QString& padrao)
{
    // At most one separator is accepted, so "1,5", ",5", "-3" and "1e3" match while "1.234,50"
    // does not: a thousands separator is refused rather than guessed at. The anchors at both ends
    // make the whole text count, not just a part of it.
    static const QRegularExpression numero(
        QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)(E[+-]?[0-9]+)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString t = padrao.trimmed();
    if (!numero.match(t).hasMatch())
        throw Exception(QStringLiteral("Valor padrão inválido para campo numérico: ") + padrao);
    // The pattern has already limited the text to one separator, so replacing each comma cannot
    // produce two points: "1,5" becomes "1.5". The copy is there because `t` is const and replace
    // works in place.
    return QString(t).replace(QLatin1Char(','), QLatin1Char('.'));
}

// The size as the text between the parentheses of a varchar. Blank and "0" give "150", " 80 "
// gives "80", and "abc" or "-5" raises. The number is written back from the parsed int, so nothing
// but digits from the dictionary reaches the statement.
QString tamanhoDaColuna(const QString& tamanho)
{
    const QString t = tamanho.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return QStringLiteral("150");
    bool numero = false;
    const int n = t.toInt(&numero);
    if (!numero || n < 0)
        throw Exception(QStringLiteral("Tamanho de campo inválido: ") + tamanho);
    return QString::number(n);
}

}  // namespace

bool identificadorValido(const QString& nome)
{
    return soCaracteresDeNome(nome, false);
}

bool identificadorValido(TTipoBanco tipoBanco, const QString& nome)
{
    const TTipoBanco tipo = tipoEfetivo(tipoBanco);
    // "#TEMP" is therefore valid for SQL Server, an ODBC source and Oracle, and invalid for
    // Firebird and MySQL.
    return soCaracteresDeNome(nome, tipo == tbSQLServer || tipo == tbOracle);
}

// The gate for names that the statements below write unquoted. It uses the overload without a
// kind, so "#" is refused here even for SQL Server and Oracle. It returns a reference to its own
// argument: with a temporary, such as campo.trimmed(), the result must be copied within the same
// expression, as the list appends below do.
const QString& exigeIdentificador(const QString& nome)
{
    if (!identificadorValido(nome))
        throw Exception(QStringLiteral("Nome inválido para o banco de dados: \"") + nome +
                        QLatin1Char('"'));
    return nome;
}

FamiliaTipo familiaTipo(const QString& tipoDicionario)
{
    // Built once, on the first call, and only read afterwards. The keys must be in upper case,
    // because the lookup upper-cases the name it is given: a key with a small letter would never
    // be found.
    static const QHash<QString, FamiliaTipo> familias = [] {
        QHash<QString, FamiliaTipo> f;
        // The empty key makes a blank dictionary type a text column; the lookup trims first, so a
        // type of spaces only is a text as well.
        for (const char* t : {"FTSTRING", "FTGUID", ""})
            f.insert(QString::fromLatin1(t), FamiliaTipo::Texto);
        for (const char* t :
             {"FTINTEGER", "FTSMALLINT", "FTBOOLEAN", "FTWORD", "FTAUTOINC", "FTLARGEINT"})
            f.insert(QString::fromLatin1(t), FamiliaTipo::Inteiro);
        for (const char* t :
             {"FTFLOAT", "FTCURRENCY", "FTSISTEMAFLOATVLUNITARIO", "FTSISTEMAFLOATPERCENTUAL",
              "FTSISTEMAFLOATQUANTIDADE", "FTSISTEMAFATORCONVERSAO", "FTSISTEMAFLOATDECIMAL4"})
            f.insert(QString::fromLatin1(t), FamiliaTipo::Real);
        f.insert(QStringLiteral("FTDATE"), FamiliaTipo::Data);
        f.insert(QStringLiteral("FTTIME"), FamiliaTipo::Hora);
        f.insert(QStringLiteral("FTDATETIME"), FamiliaTipo::DataHora);
        for (const char* t : {"FTBLOB", "FTMEMO", "FTGRAPHIC"})
            f.insert(QString::fromLatin1(t), FamiliaTipo::Blob);
        return f;
    }();
    return familias.value(tipoDicionario.trimmed().toUpper(), FamiliaTipo::Desconhecido);
}

// Joins the parts in the order type, default, not null, collation. For Firebird, a text with blank
// size, default A and obrigatorio 1 gives " varchar (150) character set WIN1252 default 'A' not
// null  collate PXW_INTL850". Dates, times and blobs get no default, even when `padrao` is filled
// in.
QString definicaoColuna(TTipoBanco tipoBanco, const QString& tipoDicionario, int obrigatorio,
                        const QString& tamanho, const QString& padrao, const QString& calculo)
{
    const TTipoBanco tipo = tipoEfetivo(tipoBanco);
    const FamiliaTipo familia = familiaTipo(tipoDicionario);
    // The size is read only for texts, so an invalid size left on a number or date field does not
    // raise.
    QString texto = tipoDaFamilia(
        tipo, familia, familia == FamiliaTipo::Texto ? tamanhoDaColuna(tamanho) : QString());
    // A text default is a literal of the kind and a numeric one a number: no default can
    // end the literal and go on with a statement of its own.
    if (calculo.trimmed().isEmpty() && !padrao.isEmpty()) {
        // The text branch starts with a space because " varchar (50)" ends at its parenthesis; the
        // numeric types already end with one, giving " int default '0'". The number is also
        // written as a quoted literal, which the database converts to the column's type. `padrao`
        // is not trimmed in the test above: a single space is a valid text default but raises for
        // a number.
        if (familia == FamiliaTipo::Texto)
            texto += QStringLiteral(" default ") + textoSql(tipo, padrao);
        else if (familia == FamiliaTipo::Inteiro || familia == FamiliaTipo::Real)
            texto += QStringLiteral("default ") + textoSql(tipo, numeroPadrao(padrao));
    }
    if (obrigatorio == 1)
        texto += QStringLiteral(" not null ");
    // Must stay the last part: Firebird's column syntax takes COLLATE after the default and the
    // not null.
    if (tipo == tbInterbase && familia == FamiliaTipo::Texto)
        texto += QStringLiteral(" collate ") + kCollateFirebird;
    return texto;
}

// The kind does not matter, since all of them accept "add" without the word "column". Both names
// are checked, but `definicao` goes in as received: it is meant to be the result of
// definicaoColuna, whose leading space separates it from the column name.
QString adicionaColuna(TTipoBanco, const QString& tabela, const QString& coluna,
                       const QString& definicao)
{
    return QStringLiteral("alter table ") + exigeIdentificador(tabela) + QStringLiteral(" add ") +
           exigeIdentificador(coluna) + definicao;
}

// SQL Server refuses to drop a column while a default constraint or an index still depends on it,
// so what constraintPadraoDaColuna and indiceDaColuna find has to be dropped before this statement
// runs.
QString apagaColuna(TTipoBanco tipoBanco, const QString& tabela, const QString& coluna)
{
    const QString palavra =
        tipoBanco == tbInterbase ? QStringLiteral(" drop ") : QStringLiteral(" drop column ");
    return QStringLiteral("alter table ") + exigeIdentificador(tabela) + palavra +
           exigeIdentificador(coluna);
}

SqlComParametros existeChavePrimaria(TTipoBanco tipoBanco, const QString& tabela)
{
    // Firebird and Oracle store unquoted names in upper case, so the catalogue must be asked for
    // the upper-case name. MySQL may keep the case as typed, which is why its query upper-cases
    // the stored name as well.
    const QString t = exigeIdentificador(tabela).toUpper();
    switch (tipoEfetivo(tipoBanco)) {
        case tbInterbase:
            return {QStringLiteral("select count(*) as total from RDB$RELATION_CONSTRAINTS where "
                                   "rdb$relation_name = "
                                   ":pTabela and rdb$constraint_type = 'PRIMARY KEY'"),
                    {{QStringLiteral("pTabela"), t}}};
        case tbMySQL:
            return {QStringLiteral(
                        "select count(*) as total from information_schema.table_constraints where "
                        "table_schema = database() and upper(table_name) = :pTabela and "
                        "constraint_type = 'PRIMARY KEY'"),
                    {{QStringLiteral("pTabela"), t}}};
        case tbOracle:
            // Oracle is asked for the index that backs the key, which bears the constraint's name
            // when made by criaChavePrimaria: for TCLIENTE, the index PK_TCLIENTE. The names are
            // written as literals, so the parameter list stays empty.
            return {QStringLiteral("SELECT COUNT(*) TOTAL FROM USER_indexes WHERE TABLE_NAME =") +
                        textoSql(tipoBanco, t) + QStringLiteral(" AND INDEX_NAME = ") +
                        textoSql(tipoBanco, QStringLiteral("PK_") + t),
                    {}};
        default:
            break;
    }
    return {QStringLiteral("select count(*) as total from sysindexes where id = object_id(") +
                textoSql(tipoBanco, t) + QStringLiteral(") AND NAME = ") +
                textoSql(tipoBanco, QStringLiteral("PK_") + t),
            {}};
}

// The answer is meant for the `nomeConstraint` of apagaChavePrimaria. Firebird has to be asked
// because a key made without a name gets one from the system; the trim removes the blanks that pad
// the names in its catalogue. For the other kinds the SQL is empty and must not be executed.
SqlComParametros nomeChavePrimaria(TTipoBanco tipoBanco, const QString& tabela)
{
    if (tipoBanco != tbInterbase)
        return {};
    return {QStringLiteral(
                "select trim(rdb$constraint_name) as nome from RDB$RELATION_CONSTRAINTS where "
                "rdb$relation_name = :pTabela and rdb$constraint_type = 'PRIMARY KEY'"),
            {{QStringLiteral("pTabela"), exigeIdentificador(tabela).toUpper()}}};
}

// The name "PK_" + the upper-case table is a contract: existeChavePrimaria looks for it on SQL
// Server and Oracle, and apagaChavePrimaria falls back on it. Changing it here alone would hide
// existing keys from both.
QString criaChavePrimaria(TTipoBanco, const QString& tabela, const QString& campos)
{
    QStringList nomes;
    // The fields are separated by commas, and spaces around them are dropped: "COD, ITEM" becomes
    // "COD,ITEM". An empty entry, as in "A,,B" or a blank list, raises because an empty name is
    // not valid, and so does a list separated by ";".
    for (const QString& campo : campos.split(QLatin1Char(',')))
        nomes << exigeIdentificador(campo.trimmed());
    const QString t = exigeIdentificador(tabela).toUpper();
    return QStringLiteral("alter table ") + t + QStringLiteral("  add constraint PK_") + t +
           QStringLiteral(" primary key(") + nomes.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString apagaChavePrimaria(TTipoBanco tipoBanco, const QString& tabela,
                           const QString& nomeConstraint)
{
    const QString t = exigeIdentificador(tabela).toUpper();
    // MySQL allows one primary key per table and drops it without a name, so `nomeConstraint` is
    // neither used nor checked here.
    if (tipoBanco == tbMySQL)
        return QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" DROP PRIMARY KEY");
    // An empty name means the one criaChavePrimaria gives. A name read from Firebird's catalogue
    // passes the same check as any other before it enters the statement.
    const QString nome =
        nomeConstraint.isEmpty() ? QStringLiteral("PK_") + t : exigeIdentificador(nomeConstraint);
    return QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" DROP CONSTRAINT ") + nome;
}

// `total` may exceed 1 for a single index: the Firebird and MySQL catalogues read here hold a row
// per indexed column, so an index over two columns counts 2. Callers should test for greater than
// 0, not for 1.
SqlComParametros existeIndice(TTipoBanco tipoBanco, const QString& tabela, const QString& indice)
{
    const QString t = exigeIdentificador(tabela).toUpper();
    const QString n = exigeIdentificador(indice).toUpper();
    switch (tipoEfetivo(tipoBanco)) {
        // Firebird's index names are unique in the whole database, so the table is not part of the
        // condition, though its name is still checked above.
        case tbInterbase:
            return {
                QStringLiteral(
                    " select count(*) as total from RDB$INDEX_SEGMENTS where rdb$index_name = ") +
                    textoSql(tipoBanco, n),
                {}};
        case tbMySQL:
            return {QStringLiteral(
                        "select count(*) as total from information_schema.statistics where "
                        "table_schema = "
                        "database() and upper(table_name) = :pTabela and index_name = :pIndice"),
                    {{QStringLiteral("pTabela"), t}, {QStringLiteral("pIndice"), indice}}};
        case tbOracle:
            return {
                QStringLiteral("SELECT COUNT(*) as TOTAL FROM USER_indexes WHERE TABLE_NAME =") +
                    textoSql(tipoBanco, t) + QStringLiteral(" AND INDEX_NAME = ") +
                    textoSql(tipoBanco, n),
                {}};
        default:
            break;
    }
    return {QStringLiteral("select count(*) as total from sysindexes where id = object_id(") +
                textoSql(tipoBanco, t) + QStringLiteral(") AND NAME = ") + textoSql(tipoBanco, n),
            {}};
}

// One text serves all the kinds, so none is asked for. Names keep the letter case they came in,
// and the field list follows the rules of criaChavePrimaria: commas between fields, and an empty
// entry raises.
QString criaIndice(const QString& tabela, const QString& indice, const QString& campos, bool unico)
{
    QStringList nomes;
    for (const QString& campo : campos.split(QLatin1Char(',')))
        nomes << exigeIdentificador(campo.trimmed());
    return QStringLiteral("CREATE ") + (unico ? QStringLiteral("UNIQUE ") : QString()) +
           QStringLiteral("INDEX ") + exigeIdentificador(indice) + QStringLiteral(" ON ") +
           exigeIdentificador(tabela) + QLatin1Char('(') + nomes.join(QLatin1Char(',')) +
           QLatin1Char(')');
}

QString apagaIndice(TTipoBanco tipoBanco, const QString& tabela, const QString& indice)
{
    // Called only for the check: an invalid name raises here, before any text is built. The table
    // is checked even for the kinds whose statement does not mention it.
    exigeIdentificador(tabela);
    exigeIdentificador(indice);
    switch (tipoEfetivo(tipoBanco)) {
        case tbMySQL:
            // A MySQL index belongs to its table and is dropped through it.
            return QStringLiteral("drop index ") + indice + QStringLiteral(" on ") + tabela;
        case tbSQLServer:
            return QStringLiteral("drop index ") + tabela + QLatin1Char('.') + indice;
        // Firebird and Oracle find an index by its name alone, without the table.
        default:
            return QStringLiteral("drop index ") + indice;
    }
}

// The two names are bound as parameters and compared as data, so they do not go through
// exigeIdentificador. For a kind without such constraints the SQL comes back empty, and the caller
// must test for that before running it. The found name is then given to apagaConstraintPadrao.
SqlComParametros constraintPadraoDaColuna(TTipoBanco tipoBanco, const QString& tabela,
                                          const QString& coluna)
{
    if (!ehSqlServer(tipoBanco))
        return {};
    return {
        QStringLiteral(
            "SELECT OBJECT_NAME(PARENT_OBJECT_ID) AS TABLE_NAME, COL_NAME (PARENT_OBJECT_ID, "
            "PARENT_COLUMN_ID) AS COLUMN_NAME, NAME AS DEFAULT_CONSTRAINT_NAME FROM "
            "SYS.DEFAULT_CONSTRAINTS where OBJECT_NAME(PARENT_OBJECT_ID)  = :tabela AND COL_NAME "
            "(PARENT_OBJECT_ID, PARENT_COLUMN_ID) = :campo"),
        {{QStringLiteral("tabela"), tabela}, {QStringLiteral("campo"), coluna}}};
}

QString apagaConstraintPadrao(TTipoBanco, const QString& tabela, const QString& constraint)
{
    return QStringLiteral("ALTER TABLE ") + exigeIdentificador(tabela) +
           QStringLiteral(" DROP CONSTRAINT ") + exigeIdentificador(constraint) + QLatin1Char(';');
}

// Each question names one index to drop, the first in name order. A column covered by two plain
// indexes therefore needs the question asked again after the first is gone. An index over several
// columns is found through any one of them.
SqlComParametros indiceDaColuna(TTipoBanco tipoBanco, const QString& tabela, const QString& coluna)
{
    const QList<std::pair<QString, QVariant>> parametros{{QStringLiteral("NOME_TABELA"), tabela},
                                                         {QStringLiteral("NOME_CAMPO"), coluna}};
    // For the kinds whose catalogue is compared in upper case: Firebird and Oracle store unquoted
    // names that way, and the MySQL query applies upper() to its columns. SQL Server gets the
    // names as given and compares them by the database's collation.
    const QList<std::pair<QString, QVariant>> maiusculos{
        {QStringLiteral("NOME_TABELA"), tabela.toUpper()},
        {QStringLiteral("NOME_CAMPO"), coluna.toUpper()}};
    switch (tipoEfetivo(tipoBanco)) {
        // Firebird may leave the unique flag null for an index that is not unique, hence the
        // coalesce. Foreign-key indexes and those backing a constraint are left out, since they go
        // with their constraint and cannot be dropped on their own.
        case tbInterbase:
            return {
                QStringLiteral(
                    "select first 1 trim(i.rdb$index_name) as INDICE from rdb$indices i inner join "
                    "rdb$index_segments s on s.rdb$index_name = i.rdb$index_name where "
                    "i.rdb$relation_name = :NOME_TABELA and s.rdb$field_name = :NOME_CAMPO and "
                    "coalesce(i.rdb$unique_flag, 0) = 0 and i.rdb$foreign_key is null and not "
                    "exists "
                    "(select 1 from rdb$relation_constraints c where c.rdb$index_name = "
                    "i.rdb$index_name) "
                    "order by i.rdb$index_name"),
                maiusculos};
        case tbMySQL:
            return {QStringLiteral("select index_name as INDICE from information_schema.statistics "
                                   "where table_schema = "
                                   "database() and upper(table_name) = :NOME_TABELA and "
                                   "upper(column_name) = :NOME_CAMPO "
                                   "and non_unique = 1 order by index_name, seq_in_index limit 1"),
                    maiusculos};
        // Oracle numbers rows before it sorts them, so ROWNUM = 1 beside the ORDER BY would pick
        // an arbitrary index. Sorting inside and limiting outside gives the first by name.
        case tbOracle:
            return {QStringLiteral("SELECT * FROM (SELECT IND.INDEX_NAME AS INDICE FROM "
                                   "USER_INDEXES IND INNER JOIN "
                                   "USER_IND_COLUMNS COL ON COL.INDEX_NAME = IND.INDEX_NAME WHERE "
                                   "IND.UNIQUENESS = "
                                   "'NONUNIQUE' AND IND.TABLE_NAME = :NOME_TABELA AND "
                                   "COL.COLUMN_NAME = :NOME_CAMPO ORDER "
                                   "BY IND.INDEX_NAME) WHERE ROWNUM = 1"),
                    maiusculos};
        default:
            break;
    }
    // This statement has no row limit: it lists all matching indexes in name order, and the first
    // row is the answer.
    return {
        QStringLiteral(
            "SELECT T.NAME AS TABELA, IND.NAME AS INDICE, COL.NAME AS COLUNA FROM SYS.INDEXES IND "
            "INNER JOIN SYS.INDEX_COLUMNS IC ON IND.OBJECT_ID = IC.OBJECT_ID AND IND.INDEX_ID = "
            "IC.INDEX_ID INNER JOIN SYS.COLUMNS COL ON IC.OBJECT_ID = COL.OBJECT_ID AND "
            "IC.COLUMN_ID = "
            "COL.COLUMN_ID INNER JOIN SYS.TABLES T ON IND.OBJECT_ID = T.OBJECT_ID WHERE "
            "IND.IS_PRIMARY_KEY = 0 AND IND.IS_UNIQUE = 0 AND IND.IS_UNIQUE_CONSTRAINT = 0 AND "
            "T.IS_MS_SHIPPED = 0 AND T.NAME = :NOME_TABELA AND COL.NAME = :NOME_CAMPO ORDER BY "
            "T.NAME, IND.NAME, IND.INDEX_ID, IC.INDEX_COLUMN_ID;"),
        parametros};
}

QString apagaIndiceDaColuna(TTipoBanco tipoBanco, const QString& tabela, const QString& indice)
{
    exigeIdentificador(tabela);
    exigeIdentificador(indice);
    switch (tipoEfetivo(tipoBanco)) {
        case tbSQLServer:
            return QStringLiteral("DROP INDEX ") + indice + QStringLiteral(" ON ") + tabela +
                   QLatin1Char(';');
        case tbMySQL:
            return QStringLiteral("DROP INDEX ") + indice + QStringLiteral(" ON ") + tabela;
        default:
            return QStringLiteral("DROP INDEX ") + indice;
    }
}

QString insereHistoricoAlteracao(TTipoBanco tipoBanco)
{
    const bool sqlServer = ehSqlServer(tipoBanco);
    // Takes a parameter's name without the colon. INFO_NOVA becomes "cast(:INFO_NOVA as
    // varbinary(max))" for SQL Server, which does not convert character data to varbinary
    // implicitly, and plain ":INFO_NOVA" elsewhere.
    const auto bytes = [sqlServer](const char* nome) {
        const QString parametro = QLatin1Char(':') + QLatin1String(nome);
        return sqlServer
                   ? QStringLiteral("cast(") + parametro + QStringLiteral(" as varbinary(max))")
                   : parametro;
    };
    // Each parameter has the name of its column, and the values follow the order of the column
    // list. The last three are appended in that same order, so a column added or moved must change
    // in both places.
    return QStringLiteral(
               "INSERT INTO THISTORICO_ALTERACOES  ( ID,    TABELA_LINK,    "
               "TABELA_INDICE_PRIMARIO,     "
               "COD_USUARIO,     NOME_USUARIO,     DATA_ALTERACAO,     ALTERACAO,    "
               "CAMPO_ALTERADO,     "
               "INFO_ANTERIOR,     INFO_NOVA,    OBS) VALUES    (:ID,    :TABELA_LINK,    "
               ":TABELA_INDICE_PRIMARIO,    :COD_USUARIO,    :NOME_USUARIO,    :DATA_ALTERACAO,    "
               ":ALTERACAO,    :CAMPO_ALTERADO,    ") +
           bytes("INFO_ANTERIOR") + QStringLiteral(",    ") + bytes("INFO_NOVA") +
           QStringLiteral(",    ") + bytes("OBS") + QLatin1Char(')');
}

QString camposLookupDaTabela(TTipoBanco tipoBanco)
{
    // Oracle stores the empty text as null: "<> ''" never holds there.
    const QString comLookup = tipoBanco == tbOracle
                                  ? QStringLiteral(" AND LOOKUP_ARQUIVO IS NOT NULL ")
                                  : QStringLiteral(" AND LOOKUP_ARQUIVO <> '' ");
    // The condition ends with a space that keeps it apart from ORDER BY. On the other kinds "<>
    // ''" also leaves out a null LOOKUP_ARQUIVO, because a comparison with null never holds, so
    // null and empty both count as no lookup.
    return QStringLiteral(
               "SELECT ARQUIVO, NOME, TIPO, LOOKUP_ARQUIVO, LOOKUP_CP_RETORNO FROM SATRIB "
               "WHERE ARQUIVO = :pArquivo") +
           comLookup + QStringLiteral("ORDER BY SEQUENCIA");
}

QString camposQueCopiam(TTipoBanco tipoBanco)
{
    // Oracle names a table's alias without "as".
    const QString apelido = tipoBanco == tbOracle ? QStringLiteral("satrib satrib_pai")
                                                  : QStringLiteral("satrib as satrib_pai");
    // The table is read twice, and the alias tells the copied field's row from the copying one. A
    // field with lookup_arquivo TCLIENTE and lookup_cp_retorno NOME gets in tipo_pai the type of
    // TCLIENTE's field NOME, or null when the dictionary has no such row. The inner select must
    // find at most one row, so arquivo and nome together have to be unique in satrib.
    return QStringLiteral("select arquivo, lookup_cp_retorno, nome,(select tipo from ") + apelido +
           QStringLiteral(
               " where satrib_pai.arquivo = satrib.lookup_arquivo and satrib_pai.nome = "
               "satrib.lookup_cp_retorno) as tipo_pai from satrib  where lookup_arquivo = "
               ":pArquivo and "
               "atualiza_lookup = 1");
}

}  // namespace zol::dialeto
