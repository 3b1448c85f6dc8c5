#pragma once

#include <QVariant>
#include <optional>

#include "platform/core/Currency.h"
#include "platform/dataset/DataSetTypes.h"

namespace platform::fieldvalue {

// Every record holds its values in one stored form per field type, so that comparing,
// sorting and copying never guess:
//   texts (String, FixedChar, Guid, Memo)  QString
//   binaries (Blob, Graphic, Bytes)         QByteArray
//   integers (SmallInt .. AutoInc)          qlonglong
//   Boolean                                 bool
//   Float                                   double
//   Currency                                qlonglong ten-thousandths, the whole range
//   Date, Time, DateTime                    double, a TDateTime (Date has no fraction,
//                                           Time no integral part)
//   Adt, Reference                          what the driver gave
// A null value is an invalid QVariant.

inline constexpr qint64 kCurrencyScale = Currency::kScale;

// The stored form of a value given by a caller or a driver: a QDate, QDateTime or a
// TDateTime double for dates, a number or a number's text for numbers, and so on. Texts
// for numbers and dates are read the way the system writes them (decimal comma, dd/mm/yyyy),
// with the invariant forms (decimal point, yyyy-mm-dd) also accepted. Gives nothing when
// the value cannot become the type; the caller reports it with the field's name.
std::optional<QVariant> toStored(FieldType type, const QVariant& value);

// The fast path for values read from a query: the driver already gives the right C++ type.
// An amount a Currency field cannot hold throws DataSetError (currencyError) instead of
// reading as null.
QVariant fromDriver(FieldType type, const QVariant& value);

// Why toStored() gives nothing for a Currency field: a number beyond the type's range
// (-922337203685477,5808 to 922337203685477,5807, named in the message) or no number.
// Within the range, whole numbers and number texts are exact to the ten-thousandth; a text's
// fifth decimal and beyond round half away from zero.
QString currencyError(const QVariant& value);

// The typed value handed to a driver when binding (QDate, QTime, QDateTime, qlonglong,
// double, QString, QByteArray, bool); a null becomes a typed null of the same kind. An amount
// is a real here: sqldriver::boundValue binds it exactly where the engine allows.
QVariant toDriver(FieldType type, const QVariant& stored);

// The value as callers read it through Field::value(): stored form, except Currency,
// which reads as a double.
QVariant toExternal(FieldType type, const QVariant& stored);

// Order of two stored values of one type; a null sorts before every value.
int compare(FieldType type, const QVariant& a, const QVariant& b, bool caseInsensitive = false);
bool equal(FieldType type, const QVariant& a, const QVariant& b, bool caseInsensitive = false);

// Reads a number written with a decimal comma or point ("1,5", "1.5", "1.234,5").
std::optional<double> parseNumber(const QString& text);

// Shortest text of a real with the system's decimal comma, 15 significant digits.
QString floatToString(double value);
QString currencyToString(qint64 units);

}  // namespace platform::fieldvalue
