#include "service/messages/ZOLFDTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

#include "platform/core/DateTimeFormat.h"
#include "service/messages/Base64.h"
#include "service/messages/ConversionError.h"

namespace vardeck {
namespace {

const QString kDataSets = QStringLiteral("datasets");
const QString kName = QStringLiteral("name");
const QString kColumns = QStringLiteral("columns");
const QString kType = QStringLiteral("type");
const QString kSize = QStringLiteral("size");
const QString kRows = QStringLiteral("rows");
const QString kDateTimePattern = QStringLiteral("yyyy-mm-dd'T'hh:nn:ss.zzz");

[[noreturn]] void invalid(const QString& why)
{
    throw ConversionError(QStringLiteral("Texto de transporte inválido: ") + why);
}

QJsonValue toJson(const QVariant& value, TransportFieldType type)
{
    if (!value.isValid() || value.isNull())
        return QJsonValue::Null;
    switch (type) {
        case TransportFieldType::String:
            return value.toString();
        case TransportFieldType::Integer:
            return value.toLongLong();
        case TransportFieldType::Float: {
            const double d = value.toDouble();
            return std::isfinite(d) ? QJsonValue(d) : QJsonValue(QJsonValue::Null);
        }
        case TransportFieldType::Boolean:
            return value.toBool();
        case TransportFieldType::DateTime:
            return platform::formatDateTime(kDateTimePattern, value.toDouble());
    }
    return QJsonValue::Null;
}

// "yyyy-mm-ddThh:nn:ss.zzz" back to a date-time; nothing when the text is not one.
std::optional<platform::TDateTime> parseDateTimeText(const QString& text)
{
    static const QString pattern = QStringLiteral("0000-00-00T00:00:00.000");
    if (text.size() != pattern.size())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool digitWanted = pattern[i] == '0';
        const QChar c = text[i];
        if (digitWanted ? !(c >= '0' && c <= '9') : c != pattern[i])
            return std::nullopt;
    }
    const auto number = [&](int from, int length) { return text.mid(from, length).toInt(); };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    const int millisecond = number(20, 3);
    if (!platform::isValidDate(year, month, day) ||
        !platform::isValidTime(hour, minute, second, millisecond))
        return std::nullopt;
    return platform::encodeDateTime({year, month, day}, {hour, minute, second, millisecond});
}

QVariant fromJson(const QJsonValue& value, const TransportColumn& column, int row)
{
    if (value.isNull())
        return {};
    const auto wrongValue = [&] {
        invalid(QStringLiteral("valor da coluna \"%1\" na linha %2 não é do tipo %3")
                    .arg(column.name)
                    .arg(row + 1)
                    .arg(transportFieldTypeName(column.type)));
    };
    switch (column.type) {
        case TransportFieldType::String:
            if (!value.isString())
                wrongValue();
            return value.toString();
        case TransportFieldType::Integer: {
            const double d = value.toDouble();
            if (!value.isDouble() || d != std::trunc(d))
                wrongValue();
            return value.toInteger();
        }
        case TransportFieldType::Float:
            if (!value.isDouble())
                wrongValue();
            return value.toDouble();
        case TransportFieldType::Boolean:
            if (!value.isBool())
                wrongValue();
            return value.toBool();
        case TransportFieldType::DateTime: {
            const auto dateTime =
                value.isString() ? parseDateTimeText(value.toString()) : std::nullopt;
            if (!dateTime)
                wrongValue();
            return *dateTime;
        }
    }
    return {};
}

TransportTable tableFromJson(const QJsonObject& list)
{
    const QJsonValue dataSets = list.value(kDataSets);
    if (!dataSets.isArray() || dataSets.toArray().isEmpty())
        invalid(QStringLiteral("a lista não tem nenhum dataset"));
    const QJsonValue first = dataSets.toArray().first();
    if (!first.isObject())
        invalid(QStringLiteral("o dataset não é um objeto JSON"));
    const QJsonObject dataSet = first.toObject();

    TransportTable table(dataSet.value(kName).toString());
    const QJsonValue columns = dataSet.value(kColumns);
    if (!columns.isArray())
        invalid(QStringLiteral("o dataset não tem a lista de colunas"));
    for (const QJsonValue& entry : columns.toArray()) {
        const QJsonObject column = entry.toObject();
        const QString name = column.value(kName).toString();
        const auto type = transportFieldTypeFromName(column.value(kType).toString());
        const double size = column.value(kSize).toDouble(0);
        if (name.isEmpty() || !type || size < 0 || size > std::numeric_limits<int>::max())
            invalid(QStringLiteral("coluna sem nome, tipo ou tamanho válido"));
        table.addColumn(name, *type, static_cast<int>(size));
    }

    const QJsonValue rows = dataSet.value(kRows);
    if (!rows.isArray())
        invalid(QStringLiteral("o dataset não tem a lista de linhas"));
    const QJsonArray rowArray = rows.toArray();
    for (qsizetype r = 0; r < rowArray.size(); ++r) {
        const QJsonArray values = rowArray[r].toArray();
        if (!rowArray[r].isArray() || values.size() != table.columns().size())
            invalid(QStringLiteral("a linha %1 não tem um valor por coluna").arg(r + 1));
        TransportTable::Row row;
        row.reserve(values.size());
        for (qsizetype c = 0; c < values.size(); ++c)
            row.append(fromJson(values[c], table.columns()[c], static_cast<int>(r)));
        table.appendRow(std::move(row));
    }
    return table;
}

}  // namespace

QString TZOLFDTransport::ConvertToString(const TransportTable& ADataSet)
{
    QJsonArray columns;
    for (const TransportColumn& column : ADataSet.columns()) {
        columns.append(QJsonObject{{kName, column.name},
                                   {kType, transportFieldTypeName(column.type)},
                                   {kSize, column.size}});
    }
    QJsonArray rows;
    for (const TransportTable::Row& row : ADataSet.rows()) {
        QJsonArray values;
        for (qsizetype c = 0; c < row.size(); ++c)
            values.append(toJson(row[c], ADataSet.columns()[c].type));
        rows.append(values);
    }
    const QJsonObject dataSet{{kName, ADataSet.name()}, {kColumns, columns}, {kRows, rows}};
    const QJsonObject list{{kDataSets, QJsonArray{dataSet}}};
    return CodificarBase64(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

void TZOLFDTransport::ConvertFromString(TransportTable& ADataSet, const QString& AString)
{
    const QString json = DecodificarBase64(AString);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        invalid(QStringLiteral("JSON inválido (%1)").arg(error.errorString()));
    if (!document.isObject())
        invalid(QStringLiteral("o JSON não é um objeto"));
    ADataSet = tableFromJson(document.object());
}

}  // namespace vardeck
