#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "tests/support/framework/TableFixture.h"

namespace schematest {

using tabletest::Coluna;

// The table tests' databases, with the physical columns of a table.
class SchemaTest : public tabletest::TableTest {
protected:
    // The physical columns, upper-cased, in the table's order.
    QStringList colunas(const QString& tabela)
    {
        QStringList nomes;
        conexao().GetFieldNames({}, {}, tabela, {}, nomes);
        for (QString& nome : nomes)
            nome = nome.toUpper();
        return nomes;
    }
};

}  // namespace schematest
