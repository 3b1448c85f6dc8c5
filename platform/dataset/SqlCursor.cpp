/*
 * Runs one statement on a named connection and feeds its rows into a RowStore. open() binds the
 * parameters, runs the statement, if allowed a second time after a reconnect, and works out the
 * table it reads; columnDefs() needs that name to find the primary key. fetch() then moves forward
 * in packets until atEnd_ is set, and close() drops the query.
 */
#include "platform/dataset/SqlCursor.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>

#include "platform/dataset/FieldValue.h"
#include "platform/dataset/RowStore.h"
#include "platform/dataset/SqlDriver.h"
#include "platform/dataset/SqlReconnect.h"

namespace platform {

namespace {

// A SELECT or WITH statement without "returning" or a procedure call: safe to send again.
bool readsOnly(const QString& sql)
{
    // Errs towards false: a leading comment, or a word such as call inside a quoted text, also
    // gives false, which costs no more than the second run.
    static const QRegularExpression reading(QStringLiteral(R"(^\s*(select|with)\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression changing(
        QStringLiteral(R"(\b(returning|execute|call|gen_id|next\s+value)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return reading.match(sql).hasMatch() && !changing.match(sql).hasMatch();
}

}  // namespace

QString tableOfSelect(const QString& sql)
{
    // Comments and quoted texts out of the way first, so their words do not count.
    QString plain = parseStatement(sql).sql;
    static const QRegularExpression comments(QStringLiteral("--[^\\n]*|/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression literals(QStringLiteral("'(?:[^']|'')*'"));
    plain.replace(comments, QStringLiteral(" "));
    plain.replace(literals, QStringLiteral("''"));
    // Group 1 is the table, group 2 an alias, group 3 a comma or join that shows a second table:
    // "from orders o, items i" captures the comma and gives no name.
    static const QRegularExpression from(
        QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_$.]*|\"[^\"]+\")(\\s+(?:as\\s+)?[A-Za-z_]["
                       "A-Za-z0-9_]*)?\\s*(,|\\bjoin\\b)?"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = from.match(plain);
    if (!match.hasMatch() || !match.captured(3).isEmpty())
        return {};
    // Needed besides group 3: in "from a join b" the alias part takes the word join itself, and in
    // "from a x left join b" it stands further on. A join inside a subquery also leaves the name
    // empty.
    static const QRegularExpression join(QStringLiteral("\\bjoin\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (join.match(plain).hasMatch())
        return {};
    QString table = match.captured(1);
    if (table.startsWith(QLatin1Char('"')))
        table = table.mid(1, table.size() - 2);
    return table;
}

FieldType fieldTypeOfColumn(const QMetaType& type, int length, int precision)
{
    switch (type.id()) {
        case QMetaType::QString:
            return length > 32000 ? FieldType::Memo : FieldType::String;
        case QMetaType::QChar:
            return FieldType::FixedChar;
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return FieldType::SmallInt;
        // The precision here counts decimal places: 2 gives Currency, while 0 or 6 gives Float.
        case QMetaType::Double:
        case QMetaType::Float:
            // Exact decimals of at most four places are amounts; wider scales stay reals.
            return precision >= 1 && precision <= 4 ? FieldType::Currency : FieldType::Float;
        default:
            // Unsigned 16 and 32-bit columns too: their upper halves exceed the smaller types.
            return fieldTypeOf(type);
    }
}

SqlCursor::SqlCursor(const QString& connectionName, const QString& sql)
    : connectionName_(connectionName), sql_(sql)
{
}

SqlCursor::~SqlCursor()
{
    close();
}

void SqlCursor::open(const Params& params)
{
    close();
    const ParsedStatement parsed = parseStatement(sql_);
    // Builds the query anew at each run, so a second run uses the connection as it was restored.
    // Forward-only mode and the number policy must be set before the statement is executed.
    const auto run = [&] {
        const QSqlDatabase db = sqldriver::openDatabase(connectionName_);
        query_ = QSqlQuery(db);
        query_.setForwardOnly(true);
        sqldriver::readDecimalsExactly(query_, sqldriver::engineOf(db));
        return prepareBound(query_, parsed, params, sqldriver::engineOf(db)) && query_.exec();
    };
    if (!run()) {
        const QSqlError error = query_.lastError();
        // Only a statement that just reads runs again: one that changes something (a
        // procedure, "... returning") may have run before the connection went.
        if (!readsOnly(parsed.sql)) {
            sqlreconnect::restoreForLater(connectionName_, error);
            throw sqldriver::statementError(error, sql_);
        }
        // If the connection is not restored, query_ still holds the first error; after a failed
        // second run it holds the newer one, and that is thrown.
        if (!(sqlreconnect::restoreAfter(connectionName_, error) && run()))
            throw sqldriver::statementError(query_.lastError(), sql_);
    }
    tableName_ = tableOfSelect(sql_);
    open_ = true;
    // A statement without a result set has nothing to fetch, so the cursor starts at its end.
    atEnd_ = !query_.isSelect();
}

void SqlCursor::close()
{
    if (open_)
        query_.finish();
    query_ = QSqlQuery();
    open_ = false;
    atEnd_ = true;
}

FieldDefs SqlCursor::columnDefs() const
{
    FieldDefs defs;
    const QSqlRecord record = query_.record();
    QSqlIndex key;
    // The false keeps this lookup from opening the connection. Without a table name the key stays
    // empty, so no column is flagged InKey.
    if (!tableName_.isEmpty())
        key = QSqlDatabase::database(connectionName_, false).primaryIndex(tableName_);
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField column = record.field(i);
        FieldDef& def =
            defs.add(column.name(),
                     fieldTypeOfColumn(column.metaType(), column.length(), column.precision()));
        if (isTextType(def.type))
            def.size = std::max(0, column.length());
        def.precision = std::max(0, column.precision());
        // A column of another table (a join, an expression) is not written back.
        if (!column.tableName().isEmpty() && !tableName_.isEmpty() &&
            column.tableName().compare(tableName_, Qt::CaseInsensitive) != 0)
            def.flags = {};
        if (key.contains(column.name()) || (!key.isEmpty() && key.indexOf(column.name()) >= 0))
            def.flags |= ProviderFlag::InKey;
    }
    return defs;
}

QStringList SqlCursor::columnNames() const
{
    QStringList names;
    const QSqlRecord record = query_.record();
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

// Slots in slotOfColumn must lie below store.width() and within slotTypes; slots that no column
// feeds stay null. The end shows only on a read past the last row: with 100 rows and packets of
// 50, the second call returns 50 with atEnd() still false, and the third returns 0.
int SqlCursor::fetch(RowStore& store, const std::vector<int>& slotOfColumn,
                     const std::vector<FieldType>& slotTypes, int maxRows)
{
    if (!open_ || atEnd_)
        return 0;
    const int columns = int(slotOfColumn.size());
    const size_t width = size_t(store.width());
    int read = 0;
    while (maxRows < 0 || read < maxRows) {
        // next() returns false for the end and for an error alike; lastError() tells them apart.
        // atEnd_ is set first, so a later fetch() reads nothing, and rows read before the error
        // stay in the store.
        if (!query_.next()) {
            atEnd_ = true;
            if (query_.lastError().isValid())
                throw sqldriver::statementError(query_.lastError(), sql_);
            break;
        }
        std::vector<QVariant> values(width);
        for (int c = 0; c < columns; ++c) {
            const int slot = slotOfColumn[size_t(c)];
            if (slot < 0)
                continue;
            try {
                values[size_t(slot)] =
                    fieldvalue::fromDriver(slotTypes[size_t(slot)], query_.value(c));
            } catch (const DataSetError& e) {
                throw DataSetError(QStringLiteral("Coluna '%1': %2")
                                       .arg(query_.record().fieldName(c), e.message()));
            }
        }
        store.appendFetched(std::move(values));
        ++read;
    }
    return read;
}

}  // namespace platform
