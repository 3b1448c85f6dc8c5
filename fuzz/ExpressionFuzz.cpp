// Filter and aggregate texts over a dataset with a field of each kind, some of them null:
// compiled, tested and evaluated on every record, and summed over them.

#include <memory>

#include "fuzz/FuzzSupport.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Expression.h"
#include "platform/dataset/Field.h"

using platform::Expression;

namespace {

// Builds three records whose values follow the order of the field definitions: large and ordinary
// values, then low or awkward ones, then nulls alone.
std::unique_ptr<platform::DataSet> records()
{
    using platform::FieldType;
    auto ds = std::make_unique<platform::DataSet>(QStringLiteral("records"));
    ds->fieldDefs().add(QStringLiteral("CODIGO"), FieldType::Integer);
    ds->fieldDefs().add(QStringLiteral("GRANDE"), FieldType::LargeInt);
    ds->fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 30);
    ds->fieldDefs().add(QStringLiteral("SALDO"), FieldType::Currency);
    ds->fieldDefs().add(QStringLiteral("VALOR"), FieldType::Float);
    ds->fieldDefs().add(QStringLiteral("NASC"), FieldType::Date);
    ds->fieldDefs().add(QStringLiteral("QUANDO"), FieldType::DateTime);
    ds->fieldDefs().add(QStringLiteral("ATIVO"), FieldType::Boolean);
    ds->fieldDefs().add(QStringLiteral("OBS"), FieldType::Memo);
    ds->open();
    ds->appendRecord({1, qlonglong(9'223'372'036'854'775'807), "Ana", 10.25, 1e300,
                      QDate(1985, 5, 10), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), true,
                      "linha 1\nlinha 2"});
    // The lowest int is written as a subtraction because 2147483648 alone doesn't fit in an int.
    // The rest of the record holds an empty string, negative zero, years 1 and 9999, and a memo of
    // 1000 percent signs.
    ds->appendRecord({-2'147'483'647 - 1, qlonglong(-1), "", -0.0001, -0.0, QDate(1, 1, 1),
                      QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)), false,
                      QString(1000, u'%')});
    ds->appendRecord({});  // every field null
    return ds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // libFuzzer calls this once before the first input, so the application object exists before
    // the dataset is built.
    fuzzing::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first input and reused by later ones; this function itself only moves the
    // current record.
    static const std::unique_ptr<platform::DataSet> ds = records();
    const QString text = QString::fromUtf8(fuzzing::bytesOf(data, size));
    for (const auto mode : {Expression::Mode::Condition, Expression::Mode::Aggregate}) {
        std::shared_ptr<const Expression> expression;
        try {
            // The input's length picks the case rule without using up a byte of the text: 8 bytes
            // compile case-insensitively, 7 case-sensitively.
            expression = Expression::compile(text, *ds, mode, {.caseInsensitive = size % 2 == 0});
        } catch (const platform::DataSetError&) {
            // Refusing a text is a normal outcome, and the other mode is still tried. Any other
            // exception escapes, as does one thrown while evaluating.
            continue;
        }
        if (mode == Expression::Mode::Aggregate) {
            // The callback turns a zero-based index into a record number: index 0 selects record
            // 1.
            expression->aggregate(ds->recordCount(), [&](int i) { ds->setRecNo(i + 1); });
            continue;
        }
        for (ds->first(); !ds->eof(); ds->next()) {
            // The results are dropped because there is no expected value to compare them with; the
            // calls only have to finish, on the null record too.
            expression->test();
            expression->evaluate();
        }
    }
    return 0;
}
