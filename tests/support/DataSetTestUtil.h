#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/QtPrinters.h"

namespace datasettest {

// An open in-memory dataset of people: CODIGO (integer, key), NOME (text 30), SALDO
// (amount), NASC (date).
inline std::unique_ptr<platform::DataSet> people(const QStringList& rows = {})
{
    using namespace platform;
    auto ds = std::make_unique<DataSet>(QStringLiteral("people"));
    ds->fieldDefs().add(QStringLiteral("CODIGO"), FieldType::Integer).flags |= ProviderFlag::InKey;
    ds->fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 30);
    ds->fieldDefs().add(QStringLiteral("SALDO"), FieldType::Currency);
    ds->fieldDefs().add(QStringLiteral("NASC"), FieldType::Date);
    ds->open();
    for (const QString& row : rows) {
        const QStringList parts = row.split(QLatin1Char('|'));
        ds->append();
        ds->fieldByName(QStringLiteral("CODIGO")).setAsString(parts.value(0));
        ds->fieldByName(QStringLiteral("NOME")).setAsString(parts.value(1));
        if (parts.size() > 2)
            ds->fieldByName(QStringLiteral("SALDO")).setAsString(parts.value(2));
        if (parts.size() > 3)
            ds->fieldByName(QStringLiteral("NASC")).setAsString(parts.value(3));
        ds->post();
    }
    ds->mergeChangeLog();
    ds->first();
    return ds;
}

// The values of one field over the records in the dataset's order.
inline QStringList column(platform::DataSet& ds, const QString& field)
{
    QStringList values;
    ds.first();
    while (!ds.eof()) {
        values << ds.fieldByName(field).asString();
        ds.next();
    }
    return values;
}

}  // namespace datasettest
