// In-memory filters, calculated fields and aggregates.

#include <gmock/gmock.h>

#include "platform/dataset/AggregateField.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/DataSetTestUtil.h"

using namespace platform;
using datasettest::column;
using datasettest::people;
using testing::ElementsAre;

// Checks what the records in view are once a filter text, a filter handler or both settings of it
// are at work, and what calculated and aggregate fields give on those records. The condition is
// set with setFilter and takes effect while setFiltered is on; `column` then lists the names still
// visible. Hidden records stay in the dataset and return when filtering is switched off.
// Calculated values are open to filters, while aggregates are worked out from the records that
// passed.
TEST(Filter, ConditionsSelectTheRecords)
{
    // A comparison with an empty SALDO is neither true nor false, so Caio is missing from "SALDO >
    // 5" and from its negation alike; "= null" is the exception and works as "is null". A trailing
    // * compares only the beginning, and a doubled quote stands for one quote inside a text.
    const struct {
        const char* filter;
        std::vector<const char*> names;
    } cases[] = {
        {"SALDO > 5", {"Bia", "Duda"}},
        {"SALDO >= 5 and NOME <> 'Bia'", {"Ana", "Duda"}},
        {"SALDO = 5 or CODIGO = 4", {"Ana", "Duda"}},
        {"not (SALDO > 5)", {"Ana"}},
        {"SALDO is null", {"Caio"}},
        {"SALDO = null", {"Caio"}},
        {"SALDO is not null and NASC < '01/01/2000'", {"Ana", "Bia"}},
        {"NOME like 'B%'", {"Bia"}},
        {"NOME not like '%a'", {"Caio"}},
        {"CODIGO in (1, 3)", {"Ana", "Caio"}},
        {"UPPER(NOME) = 'DUDA'", {"Duda"}},
        {"NOME = 'Ca*'", {"Caio"}},
        {"SALDO * 2 = 14", {"Bia"}},
        {"YEAR(NASC) = 1990", {"Bia"}},
        {"[NOME] = 'Ana' or \"NOME\" = 'Bia'", {"Ana", "Bia"}},
        {"NOME = 'It''s'", {}},
    };
    // Caio has no SALDO and Duda no NASC, which gives the null conditions something to tell apart.
    auto ds =
        people({"1|Ana|5|10/05/1985", "2|Bia|7|01/02/1990", "3|Caio||03/03/2001", "4|Duda|9,5|"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // Switching off first lets each text be set while inactive, so every case goes through the
        // full activation.
        ds->setFiltered(false);
        ds->setFilter(c.filter);
        ds->setFiltered(true);
        QStringList expected;
        for (const char* n : c.names)
            expected << n;
        EXPECT_EQ(column(*ds, "NOME"), expected);
        EXPECT_EQ(ds->recordCount(), expected.size());
    }
}

TEST(Filter, OptionsAndHandlerAndBadText)
{
    auto ds = people({"1|Ana|5", "2|ANABELA|7", "3|Caio|9"});
    ds->setFilter("NOME = 'ana'");
    ds->setFiltered(true);
    EXPECT_TRUE(ds->isEmpty());
    // Options act on the filter already in force, without setting its text again. ANABELA stays
    // out because there is no * yet.
    ds->setFilterOptions({.caseInsensitive = true});
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("Ana"));
    ds->setFilter("NOME = 'ana*'");
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("Ana", "ANABELA"));
    // With partial comparison off, the * is an ordinary character and no name contains it.
    ds->setFilterOptions({.caseInsensitive = true, .noPartialCompare = true});
    EXPECT_TRUE(ds->isEmpty());

    // An empty text removes the condition but filtering stays on, so the handler alone now
    // decides.
    ds->setFilter("");
    ds->setOnFilterRecord([](DataSet& d) { return d.fieldByName("SALDO").asFloat() > 6; });
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("ANABELA", "Caio"));

    // Bad syntax and unknown fields are reported when the text is set, not when records are read.
    EXPECT_THROW(ds->setFilter("NOME = "), DataSetError);
    EXPECT_THROW(ds->setFilter("NADA = 1"), DataSetError);
    EXPECT_EQ(ds->filter(), "");  // a refused filter leaves the previous one
    ds->setFiltered(false);
    EXPECT_EQ(ds->recordCount(), 3);
}

TEST(Filter, RecordsFollowTheFilterAfterAPost)
{
    auto ds = people({"1|Ana|5", "2|Bia|7"});
    ds->setFilter("SALDO < 6");
    ds->setFiltered(true);
    ds->edit();
    // 8 no longer meets SALDO < 6 and Bia's 7 never did, so the view is empty after the post. Ana
    // is hidden, not deleted, as the last check shows.
    ds->fieldByName("SALDO").setAsInteger(8);
    ds->post();
    EXPECT_TRUE(ds->isEmpty());
    ds->appendRecord({3, "Caio", 1});
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("Caio"));
    ds->setFiltered(false);
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("Ana", "Bia", "Caio"));
}

TEST(CalcFields, ComputedForEachRecordAndReadableInFiltersAndOtherRows)
{
    DataSet ds("t");
    ds.createField(FieldType::Integer, "QTD");
    ds.createField(FieldType::Float, "PRECO");
    ds.createField(FieldType::Float, "TOTAL", 0, FieldKind::Calculated);
    int calls = 0;
    ds.onCalcFields = [&](DataSet& d) {
        ++calls;
        // These expectations run inside the handler, so they count only if it is called; the check
        // on `calls` at the end makes sure of that.
        EXPECT_EQ(d.state(), DataSetState::CalcFields);
        d.fieldByName("TOTAL").setAsFloat(d.fieldByName("QTD").asInteger() *
                                          d.fieldByName("PRECO").asFloat());
        EXPECT_THROW(d.fieldByName("QTD").setAsInteger(0),
                     DataSetError);  // data fields are not written here
    };
    ds.open();
    ds.appendRecord({2, 1.5});
    ds.appendRecord({3, 10.0});
    ds.first();
    EXPECT_DOUBLE_EQ(ds.fieldByName("TOTAL").asFloat(), 3.0);
    ds.next();
    EXPECT_DOUBLE_EQ(ds.fieldByName("TOTAL").asFloat(), 30.0);
    ds.edit();
    ds.fieldByName("QTD").setAsInteger(4);
    EXPECT_DOUBLE_EQ(ds.fieldByName("TOTAL").asFloat(), 40.0);  // recalculated on change
    ds.post();
    // Row 0 is computed from its own values, 2 * 1.5 = 3, while the current record is the second.
    EXPECT_EQ(ds.displayTextAt(0, ds.fieldByName("TOTAL")), "3");
    EXPECT_DOUBLE_EQ(ds.fieldByName("TOTAL").asFloat(), 40.0);  // reading another row left this one
    ds.setFilter("TOTAL > 10");
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_GT(calls, 0);
}

TEST(Aggregates, FollowTheRecordsInTheFilter)
{
    auto ds = people();
    ds->close();
    auto* total = static_cast<AggregateField*>(ds->createField(FieldType::Aggregate, "TOTAL"));
    total->setExpression("SUM(SALDO)");
    auto* media = static_cast<AggregateField*>(ds->createField(FieldType::Aggregate, "MEDIA"));
    // COUNT(*) includes Caio, whose SALDO is empty, while SUM skips him: 10.2501 is divided by 3,
    // not 2.
    media->setExpression("SUM(SALDO) / COUNT(*)");
    auto* maior = static_cast<AggregateField*>(ds->createField(FieldType::Aggregate, "MAIOR"));
    maior->setExpression("MAX(NOME)");
    // From here the columns come from the fields created below instead of from definitions.
    ds->fieldDefs().clear();
    // Persistent aggregate fields alone would hide the data columns: declare them too.
    ds->createField(FieldType::Integer, "CODIGO");
    ds->createField(FieldType::String, "NOME", 30);
    ds->createField(FieldType::Currency, "SALDO");
    ds->open();
    // A sum over no records is null, not 0.
    EXPECT_TRUE(total->isNull());
    ds->appendRecord({1, "Ana", 10.25});
    ds->appendRecord({2, "Bia", 0.0001});
    ds->appendRecord({3, "Caio"});
    EXPECT_DOUBLE_EQ(total->value().toDouble(), 10.2501);
    EXPECT_DOUBLE_EQ(media->value().toDouble(), 10.2501 / 3);
    EXPECT_EQ(maior->value().toString(), "Caio");
    ds->setFilter("CODIGO < 2");
    ds->setFiltered(true);
    EXPECT_DOUBLE_EQ(total->value().toDouble(), 10.25);
    // A filter is judged record by record, so an aggregate function has no place in it and the
    // text is refused.
    EXPECT_THROW(ds->setFilter("SUM(SALDO) > 1"), DataSetError);
}
