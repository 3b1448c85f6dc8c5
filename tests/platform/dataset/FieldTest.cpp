// Typed fields: conversions, texts, rules and events.

#include <gmock/gmock.h>

#include "platform/core/DateTime.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetField.h"
#include "platform/dataset/FloatFormat.h"
#include "platform/dataset/NumericFields.h"
#include "platform/dataset/TextFields.h"
#include "tests/support/CurrencyEdges.h"
#include "tests/support/DataSetTestUtil.h"

using namespace platform;
using datasettest::people;

namespace {

// Runs typed fields through real datasets held in memory: a test defines or creates fields, opens
// the dataset, puts a record into insert or edit state, then writes through the setters and reads
// back through the getters. A write converts the input to the field's type, passes it by the
// validate and change handlers, and lands in the current record. A refused write throws
// DataSetError and must leave the earlier value readable, so several tests store a known value
// first. Texts use a decimal comma and day/month/year order.
struct TextCase {
    FieldType type;
    QString input;
    // Independent of displayFormat: 1.5 reads back as "1,5" even where "0.00" makes the display
    // "1,50".
    QString asString;
    QString display;
    // Left empty, the field shows its default text.
    QString displayFormat;
};

// The amount field "V" of `ds`, opened with one record being inserted.
Field& newAmount(DataSet& ds)
{
    // The definition must exist before the open, which builds the field from it, and the append
    // gives the setters a record to write into. The field belongs to `ds`, so the returned
    // reference is good only while the dataset lives.
    ds.fieldDefs().add("V", FieldType::Currency);
    ds.open();
    ds.append();
    return ds.fieldByName("V");
}

}  // namespace

TEST(Field, TextsReadAndWriteTheWayTheSystemWritesThem)
{
    // Floats accept a comma or a point on input but answer with a comma. A DateTime without a time
    // part omits it from its text, so "01/02/2026" comes back without 00:00:00. In time patterns
    // "nn" stands for minutes, which turns 23:59:58 into 23:59.
    const TextCase cases[] = {
        {FieldType::Integer, "42", "42", "42", {}},
        {FieldType::Integer, "1234567", "1234567", "1.234.567", "#,##0"},
        {FieldType::Float, "1,5", "1,5", "1,5", {}},
        {FieldType::Float, "1.5", "1,5", "1,50", "0.00"},
        {FieldType::Float, "2,345", "2,345", "2,35", "#,##0.00"},
        {FieldType::Float, "-1234,5", "-1234,5", "-1.234,50", "#,##0.00"},
        {FieldType::Currency, "10,0001", "10,0001", "10,0001", {}},
        {FieldType::Currency, "0,1", "0,1", "0,10", "0.00"},
        {FieldType::Date, "31/12/2025", "31/12/2025", "2025-12-31", "yyyy-mm-dd"},
        {FieldType::DateTime,
         "01/02/2026 08:05:09",
         "01/02/2026 08:05:09",
         "01/02/2026 08:05:09",
         {}},
        {FieldType::DateTime, "01/02/2026", "01/02/2026", "01/02/2026", {}},
        {FieldType::Time, "23:59:58", "23:59:58", "23:59", "hh:nn"},
        {FieldType::Boolean, "true", "True", "True", {}},
        {FieldType::String, "Ação", "Ação", "Ação", {}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(fieldTypeName(c.type), c.input).toStdString());
        DataSet ds("t");
        // Only the String case needs a size; "Ação" fits well within 10 characters.
        ds.fieldDefs().add("F", c.type, c.type == FieldType::String ? 10 : 0);
        ds.open();
        ds.append();
        Field& f = ds.fieldByName("F");
        f.setDisplayFormat(c.displayFormat);
        f.setAsString(c.input);
        ds.post();
        EXPECT_EQ(f.asString(), c.asString);
        EXPECT_EQ(f.displayText(), c.display);
    }
}

TEST(Field, CurrencyIsExactInTenThousandths)
{
    DataSet ds("t");
    Field& v = newAmount(ds);
    v.setAsFloat(0.1);
    EXPECT_EQ(v.asCurrencyUnits(), 1000);
    v.setAsFloat(2.345);  // below 2.345 as a double; still 23450 units
    EXPECT_EQ(v.asCurrencyUnits(), 23450);
    v.setAsFloat(1.00005);  // a half, held just below it: half away from zero
    EXPECT_EQ(v.asCurrencyUnits(), 10001);
    v.setAsFloat(-1.00005);
    EXPECT_EQ(v.asCurrencyUnits(), -10001);
    // 25 units are 0.0025, so adding the integer 3 gives 30025 units and the text "3,0025".
    v.setAsCurrency(Currency::fromUnits(25) + Currency::fromInteger(3));
    EXPECT_EQ(v.asString(), "3,0025");
    EXPECT_EQ(v.asCurrency(), Currency::fromUnits(30025));
    // The text is compared exactly because it comes from whole units; value() is read as a double,
    // so that check allows for rounding in the last places.
    v.setAsCurrencyUnits(123456789012345);
    EXPECT_EQ(v.asString(), "12345678901,2345");
    EXPECT_DOUBLE_EQ(v.value().toDouble(), 12345678901.2345);
}

// The type's whole range is taken, exact to the ten-thousandth; beyond it, a clear error
// naming the range, never a null.
TEST(Field, CurrencyTakesTheWholeRangeOfItsType)
{
    DataSet ds("t");
    Field& v = newAmount(ds);
    for (const auto& c : testsupport::currencyEdges()) {
        SCOPED_TRACE(c.input.toString().toStdString());
        // A known value goes in before each edge case, so that a refused write can be told from
        // one that stored something else or cleared the field.
        v.setAsCurrencyUnits(7);
        try {
            v.setValue(c.input);
            // An input without expected units has to throw, so getting here with one is a failure.
            // The assertion must stop the test, since the next line dereferences the optional.
            ASSERT_TRUE(c.units.has_value()) << "taken as " << v.asCurrencyUnits();
            EXPECT_EQ(v.asCurrencyUnits(), *c.units);
        } catch (const DataSetError& e) {
            EXPECT_FALSE(c.units.has_value()) << e.what();
            EXPECT_THAT(e.what(), testing::HasSubstr(testsupport::kCurrencyRange));
            EXPECT_EQ(v.asCurrencyUnits(), 7);
        }
    }
    v.setAsCurrencyUnits(testsupport::kMostCurrency);
    EXPECT_EQ(v.asString(), "922337203685477,5807");
    EXPECT_THROW(v.setValue("1,2,3"), DataSetError);
}

TEST(Field, DatesAreTDateTimeValues)
{
    DataSet ds("t");
    ds.fieldDefs().add("D", FieldType::Date);
    ds.fieldDefs().add("T", FieldType::DateTime);
    ds.open();
    ds.append();
    ds.fieldByName("D").setValue(QDate(2026, 3, 4));
    ds.fieldByName("T").setAsDateTime(encodeDateTime({2026, 3, 4}, {10, 30, 0, 0}));
    EXPECT_DOUBLE_EQ(ds.fieldByName("D").asDateTime(), encodeDate(2026, 3, 4));
    // The hour 23 is the fraction of the day, 23/24, and must be dropped on writing, leaving the
    // whole day number that encodeDate gives.
    ds.fieldByName("D").setAsDateTime(encodeDateTime({2026, 3, 4}, {23, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(ds.fieldByName("D").asDateTime(),
                     encodeDate(2026, 3, 4));  // a date keeps no time
    EXPECT_THROW(ds.fieldByName("D").setAsString("32/01/2026"), DataSetError);
    EXPECT_EQ(ds.fieldByName("T").asString(), "04/03/2026 10:30:00");
}

TEST(Field, ValuesThatDoNotFitAreRefusedAndTheOldValueStays)
{
    auto ds = people({"1|Ana"});
    ds->edit();
    // Three kinds of refusal: a text longer than the field's size, a text that is no number, and a
    // number past the 32-bit limit of 2147483647.
    EXPECT_THROW(ds->fieldByName("NOME").setAsString(QString(31, 'x')), DataSetError);
    EXPECT_THROW(ds->fieldByName("CODIGO").setAsString("abc"), DataSetError);
    EXPECT_THROW(ds->fieldByName("CODIGO").setAsLargeInt(5'000'000'000), DataSetError);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Ana");
    EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 1);
}

TEST(Field, ValidateSeesTheNewValueAndMayRefuseIt)
{
    auto ds = people({"1|Ana"});
    Field& nome = ds->fieldByName("NOME");
    QString seen;
    // The handler already reads the new value through the field, so a throw has to bring the old
    // one back: after "!x" is refused the field still says "Bia". onChange runs only for accepted
    // values, which is why `changes` holds a single entry.
    nome.onValidate = [&](Field& f) {
        seen = f.asString();
        if (f.asString().startsWith('!'))
            throw DataSetError("nome inválido");
    };
    QStringList changes;
    nome.onChange = [&](Field& f) { changes << f.asString(); };
    ds->edit();
    nome.setAsString("Bia");
    EXPECT_EQ(seen, "Bia");
    EXPECT_THROW(nome.setAsString("!x"), DataSetError);
    EXPECT_EQ(nome.asString(), "Bia");
    EXPECT_EQ(changes, QStringList{"Bia"});
}

TEST(Field, ChangeHandlerMayRewriteItsOwnValue)
{
    auto ds = people({"1|Ana"});
    Field& nome = ds->fieldByName("NOME");
    // The write inside the handler can call the handler again; the flag makes that nested call
    // return at once, so the rewrite happens a single time.
    bool inside = false;
    nome.onChange = [&](Field& f) {
        if (inside)
            return;
        inside = true;
        f.setAsString(f.asString().toUpper());
        inside = false;
    };
    ds->edit();
    nome.setAsString("abc");
    EXPECT_EQ(nome.asString(), "ABC");
}

TEST(Field, NamesAreFoundWithoutRegardToCase)
{
    auto ds = people({"1|Ana"});
    // Pointers are compared, so both spellings must lead to the same Field object, not merely to
    // equal ones.
    EXPECT_EQ(ds->findField("nome"), ds->findField("NOME"));
    EXPECT_EQ(&ds->fieldByName("Codigo"), ds->findField("CODIGO"));
    EXPECT_EQ(ds->findField("NADA"), nullptr);
    try {
        ds->fieldByName("NADA");
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), "people: Field 'NADA' not found");
    }
}

TEST(Field, PersistentFieldsKeepTheirSettingsAcrossReopen)
{
    DataSet ds("t");
    // Created before the open and owned by the dataset. The cast holds because FieldType::Float
    // yields a FloatField.
    auto* valor = static_cast<FloatField*>(ds.createField(FieldType::Float, "VALOR"));
    valor->setDisplayLabel("Valor total");
    valor->setDisplayFormat("#,##0.00");
    valor->setInWhere(false);
    valor->setTag(7);
    ds.open();
    ds.close();
    ds.open();
    Field& f = ds.fieldByName("valor");
    // The same object must survive the close and reopen, otherwise `valor` would dangle and its
    // settings would be lost.
    EXPECT_EQ(&f, valor);
    EXPECT_EQ(f.displayLabel(), "Valor total");
    EXPECT_FALSE(f.inWhere());
    EXPECT_EQ(f.tag(), 7);
}

TEST(Field, FloatFormatPatterns)
{
    // Sections split by semicolons serve positive, negative and zero values; the negative one
    // brings its own sign, hence "(3,14)". A value that rounds to zero loses its minus, as -0.001
    // does. 1.005 rounds up although its double lies just below, and "000-000" spreads the digits
    // of 12345 around the dash.
    const struct {
        const char* pattern;
        double value;
        const char* text;
    } cases[] = {
        {"0.00", 1.005, "1,01"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", -0.001, "0,00"},
        {"0.###", 2.5, "2,5"},
        {"000", 7, "007"},
        {"#", 0, ""},
        {"0.00;(0.00);zero", -3.14159, "(3,14)"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"R$ #,##0.00", 99.999, "R$ 100,00"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"000-000", 12345, "012-345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(c.pattern, c.value), QString::fromUtf8(c.text))
            << c.pattern << " " << c.value;
}
