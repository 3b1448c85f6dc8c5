// The snapshot's typed values and the texts of its cells.

#include <gmock/gmock.h>

#include <QDate>
#include <QDateTime>

#include "framework/ui/export/TableSnapshot.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/FieldValue.h"

using namespace zol;
using platform::FieldType;

// Follows a cell through its conversions. exportValue turns a stored value into a typed one
// according to its field type, rawText turns a typed value into unformatted text, and a snapshot's
// header and cell choose between the texts shown and the raw ones by a flag.
TEST(TableSnapshot, StoredValuesBecomeTypedValues)
{
    const QDateTime quando(QDate(2024, 2, 29), QTime(13, 45, 10));
    const double data = platform::fromQDateTime(quando);
    struct Caso {
        FieldType tipo;
        QVariant guardado;
        QVariant esperado;
    };
    // A stored currency counts ten-thousandths: -12345600 / 10000 = -1234.56. The two date rows
    // share one number, from which Date keeps the day alone and DateTime also the 13:45:10. A null
    // stays null instead of becoming zero.
    const Caso casos[] = {
        {FieldType::Currency, QVariant(qlonglong(-12345600)), QVariant(-1234.56)},
        {FieldType::Float, QVariant(0.1), QVariant(0.1)},
        {FieldType::Integer, QVariant(7), QVariant(7)},
        {FieldType::Date, QVariant(data), QVariant(QDate(2024, 2, 29))},
        {FieldType::DateTime, QVariant(data), QVariant(quando)},
        {FieldType::String, QVariant("Ana"), QVariant("Ana")},
        {FieldType::Currency, QVariant(), QVariant()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado.toString().toStdString());
        EXPECT_EQ(exportValue(c.tipo, c.guardado), c.esperado);
    }
}

TEST(TableSnapshot, RawTextsAreUnformattedAndComplete)
{
    EXPECT_EQ(rawText(QVariant(QDate(2001, 4, 3))), "2001-04-03");
    EXPECT_EQ(rawText(QVariant(QDateTime(QDate(2001, 4, 3), QTime(8, 5, 0)))),
              "2001-04-03T08:05:00");
    // All fourteen digits must survive; a conversion with the usual six significant digits would
    // fail here.
    EXPECT_EQ(rawText(QVariant(1234.5678901234)), "1234.5678901234");
    EXPECT_EQ(rawText(QVariant(-0.25)), "-0.25");
    EXPECT_EQ(rawText(QVariant(qlonglong(12345678901))), "12345678901");
    EXPECT_EQ(rawText(QVariant()), "");
}

TEST(TableSnapshot, FormattedCellsAreTheTextsShownAndTheHeaderTheCaptions)
{
    TableSnapshot t;
    t.columns = {{"SALDO", "Saldo", FieldType::Currency}, {"NASC", "Nascimento", FieldType::Date}};
    // The row pairs the texts shown with the typed values, so 1.234,56 and 1234.56 are two
    // readings of the same cell.
    t.rows = {{{"1.234,56", "03/04/2001"}, {QVariant(1234.56), QVariant(QDate(2001, 4, 3))}}};
    EXPECT_EQ(t.header(true), QStringList({"Saldo", "Nascimento"}));
    EXPECT_EQ(t.header(false), QStringList({"SALDO", "NASC"}));
    EXPECT_EQ(t.cell(0, 0, true), "1.234,56");
    EXPECT_EQ(t.cell(0, 0, false), "1234.56");
    EXPECT_EQ(t.cell(0, 1, false), "2001-04-03");
    EXPECT_TRUE(isNumeric(FieldType::Currency) && isNumeric(FieldType::LargeInt));
    EXPECT_FALSE(isNumeric(FieldType::Date) || isNumeric(FieldType::String) ||
                 isNumeric(FieldType::Boolean));
}
