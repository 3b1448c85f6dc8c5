// The SQL builder of a table: the statement it makes its query run and the values it binds.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include "framework/data/table/TableSqlBuilder.h"
#include "framework/data/table/ZOLQueryInternal.h"
#include "platform/dataset/Params.h"
#include "tests/support/QtPrinters.h"

using namespace zol;

namespace {

TEST(SqlBuilder, BindsItsConditionsValuesAndDefaultsTheRest)
{
    TConstrutorSql construtor;
    // novo stores the value and returns the placeholder's name, which the filter below must use
    // for the value to be bound.
    const QString uf = construtor.parametros().novo("SP");
    // Stored but named in no condition, so after monta only the value for SP may remain among the
    // builder's parameters.
    const QString antigo = construtor.parametros().novo("PE");
    sqltabela::TEntrada e;
    e.tipoBanco = tbMySQL;
    e.tabela = "TCIDADE";
    e.camposSlq = "codigo, nome";
    e.filter = "UF = :" + uf;
    e.filtered = true;
    // Neither placeholder has a value in the builder. MINIMO gets 0, while DATAAGORA is recognised
    // by its name and gets the moment of the run.
    e.filtro3 = "CODIGO > :MINIMO and DATA < :DATAAGORA";
    TZOLQueryInternal consulta;
    consulta.XTpBanco = tbMySQL;
    construtor.monta(e, consulta, nullptr);

    EXPECT_EQ(consulta.CommandText(), "Select CODIGO, NOME from TCIDADE where (UF = :" + uf +
                                          ") and (CODIGO > :MINIMO and DATA < :DATAAGORA)");
    EXPECT_EQ(construtor.camposSelect(), QStringList({"CODIGO", "NOME"}));
    EXPECT_EQ(consulta.params().byName(uf).value(), QVariant("SP"));
    EXPECT_EQ(consulta.params().byName("MINIMO").value(), QVariant(0)) << "a default for the rest";
    EXPECT_TRUE(consulta.params().byName("DATAAGORA").value().isValid()) << "the current moment";
    EXPECT_EQ(construtor.parametros().valores(), TValoresCondicao({{uf, "SP"}}))
        << "what no condition names any more is forgotten";
    (void)antigo;
}

// A placeholder still without a value when the statement runs: by its declared type.
TEST(SqlBuilder, APlaceholderLeftWithoutAValueGetsTheDefaultOfItsType)
{
    using platform::FieldType;
    // Numbers default to zero, Boolean to false and dates to the first day of year 1. Text, memo
    // and blob stay null.
    const struct {
        FieldType tipo;
        QVariant esperado;  // invalid: left null
    } casos[] = {
        {FieldType::Unknown, 0},
        {FieldType::SmallInt, 0},
        {FieldType::Integer, 0},
        {FieldType::LargeInt, 0},
        {FieldType::Float, 0.0},
        {FieldType::Currency, 0.0},
        {FieldType::Boolean, false},
        {FieldType::Date, QDate(1, 1, 1)},
        {FieldType::DateTime, QDateTime(QDate(1, 1, 1), QTime(0, 0))},
        {FieldType::String, QVariant()},  // "0" would be a key a text can hold
        {FieldType::Memo, QVariant()},
        {FieldType::Blob, QVariant()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.tipo));
        // A new builder and query for each case, so no value or declared type carries over from
        // the one before.
        TConstrutorSql construtor;
        sqltabela::TEntrada e;
        e.tipoBanco = tbInterbase;
        e.tabela = "TCIDADE";
        e.filtro3 = "CODIGO = :VALOR";
        TZOLQueryInternal consulta;
        consulta.XTpBanco = tbInterbase;
        // The type is declared before monta runs, because it decides the default. With
        // FieldType::Integer the placeholder gets 0, with FieldType::String it stays null.
        consulta.params().add("VALOR", c.tipo);
        construtor.monta(e, consulta, nullptr);
        const platform::Param& p = consulta.params().byName("VALOR");
        if (!c.esperado.isValid()) {
            EXPECT_TRUE(p.isNull());
            continue;
        }
        ASSERT_FALSE(p.isNull());
        // Only the day is compared for these two types, so the check does not depend on whether
        // the bound value is a date or a date with time.
        if (c.tipo == FieldType::Date || c.tipo == FieldType::DateTime)
            EXPECT_EQ(p.boundValue().toDate(), QDate(1, 1, 1));
        else
            EXPECT_EQ(p.boundValue(), c.esperado);
    }
}

}  // namespace
