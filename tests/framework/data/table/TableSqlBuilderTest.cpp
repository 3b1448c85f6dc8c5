// The SQL builder of a table: the statement it makes its query run and the values it binds.

#include <gtest/gtest.h>

#include "framework/data/table/TableSqlBuilder.h"
#include "framework/data/table/ZOLQueryInternal.h"
#include "platform/dataset/Params.h"
#include "tests/support/QtPrinters.h"

using namespace zol;

namespace {

TEST(SqlBuilder, BindsItsConditionsValuesAndDefaultsTheRest)
{
    TConstrutorSql construtor;
    const QString uf = construtor.parametros().novo("SP");
    const QString antigo = construtor.parametros().novo("PE");
    sqltabela::TEntrada e;
    e.tipoBanco = tbMySQL;
    e.tabela = "TCIDADE";
    e.camposSlq = "codigo, nome";
    e.filter = "UF = :" + uf;
    e.filtered = true;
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

}  // namespace
