#pragma once

// The table every writer's tests export.

#include <QDate>
#include <QString>

#include "framework/ui/export/TableSnapshot.h"

namespace exporttest {

inline const QString kNomeDificil = QStringLiteral("Ana \"A\"; <b>&\tc\nd");

// Two customers: one with a name that every format must escape, one with null values.
inline zol::TableSnapshot clientes()
{
    zol::TableSnapshot t;
    t.name = QStringLiteral("Clientes/Ativos[1]");
    t.columns = {{"CODIGO", "Código", platform::FieldType::Integer},
                 {"NOME", "Nome", platform::FieldType::String},
                 {"SALDO", "Saldo", platform::FieldType::Currency},
                 {"NASC", "Nascimento", platform::FieldType::Date}};
    t.rows = {{{"1", kNomeDificil, "1.234,56", "03/04/2001"},
               {QVariant(1), kNomeDificil, QVariant(1234.56), QVariant(QDate(2001, 4, 3))}},
              {{"2", "Bia", "", ""}, {QVariant(2), QString("Bia"), QVariant(), QVariant()}}};
    return t;
}

}  // namespace exporttest
