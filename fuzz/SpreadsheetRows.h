#pragma once

// What the spreadsheet harnesses check of the rows a reader gives, and the import of those
// rows into a dataset with a field of each kind.

#include <memory>

#include "framework/ui/importexport/ImportRows.h"
#include "fuzz/FuzzSupport.h"
#include "platform/dataset/DataSet.h"

namespace fuzzing {

inline void checkAndImport(const QList<QVariantList>& rows, int lastRow, int lastColumn)
{
    using zol::LinhasDePlanilha;
    FUZZ_CHECK(rows.size() <= lastRow);
    qint64 entries = rows.size();
    for (const QVariantList& row : rows) {
        FUZZ_CHECK(row.size() <= lastColumn);
        FUZZ_CHECK(row.isEmpty() || row.last().isValid());
        entries += row.size();
    }
    FUZZ_CHECK(entries <= LinhasDePlanilha::kLimiteDeCelulas);

    using platform::FieldType;
    platform::DataSet ds(QStringLiteral("imported"));
    const std::pair<const char*, FieldType> fields[] = {
        {"TEXTO", FieldType::String},     {"INTEIRO", FieldType::Integer},
        {"DATA", FieldType::Date},        {"VALOR", FieldType::Float},
        {"SIM", FieldType::Boolean},      {"HORA", FieldType::Time},
        {"MOMENTO", FieldType::DateTime}, {"SALDO", FieldType::Currency},
    };
    QStringList names;
    for (const auto& [name, type] : fields) {
        ds.fieldDefs().add(QString::fromLatin1(name), type, type == FieldType::String ? 20 : 0);
        names << QString::fromLatin1(name);
    }
    ds.open();
    const zol::ResultadoImportacao result = zol::ImportaLinhas(ds, rows, names);
    FUZZ_CHECK(result.Importados == ds.recordCount());
}

}  // namespace fuzzing
