// Keys apart from the table: cut from their text, made into a condition, compared by a
// client-side search.

#include <gtest/gtest.h>

#include "framework/data/table/TableKeys.h"
#include "tests/support/QtPrinters.h"

using namespace zol;

namespace {

// A separator at the end adds no empty item, yet a lone ";" gives one and an empty text gives
// none. The number is the most items returned, so "a;b;c" with 2 loses "c".
TEST(TableKeys, CutAtSemicolons)
{
    EXPECT_EQ(chaves::separa("a;;b", 100), QStringList({"a", "", "b"}));
    EXPECT_EQ(chaves::separa("a;b;", 100), QStringList({"a", "b"}));
    EXPECT_EQ(chaves::separa(";", 100), QStringList({""}));
    EXPECT_TRUE(chaves::separa("", 100).isEmpty());
    EXPECT_EQ(chaves::separa("a;b;c", 2), QStringList({"a", "b"})) << "further items dropped";
}

// An empty text or the word null, in either case and with blanks around it, becomes an invalid
// QVariant. "nulls" remains a text.
TEST(TableKeys, EmptyKeysInTheText)
{
    EXPECT_EQ(chaves::valoresDoTexto({"1", "", "null", " NULL ", "nulls", "x"}),
              QVariantList({"1", QVariant(), QVariant(), QVariant(), "nulls", "x"}));
}

TEST(TableKeys, ConditionOfOneKey)
{
    // The counter is shared by both calls below. An empty key asks for no placeholder, so after
    // :cod_empresa1 and :nome2 the next one is :a3.
    int n = 0;
    const auto parametro = [&](const QString& campo, const QVariant&) {
        return campo.toLower() + QString::number(++n);
    };
    EXPECT_EQ(
        chaves::condicao({"COD_EMPRESA", "NOME", "CODIGO"}, {1, "A;B", QVariant()}, parametro),
        "COD_EMPRESA = :cod_empresa1 and NOME = :nome2 and CODIGO is null ");
    EXPECT_EQ(chaves::condicao({"A", "B"}, {1}, parametro), "A = :a3 and B is null ")
        << "a missing value is an empty key";
}

// Null, empty text and negative numbers are passed over. Zero, a blank and a date still count as
// values to search for.
TEST(TableKeys, ValuesASearchPassesOver)
{
    for (const QVariant& v :
         {QVariant(), QVariant(QString()), QVariant(-1), QVariant(-0.5), QVariant(qlonglong(-3))})
        EXPECT_TRUE(chaves::ignoradoNaBusca(v)) << v.toString().toStdString();
    for (const QVariant& v :
         {QVariant(0), QVariant(0.0), QVariant("0"), QVariant(" "), QVariant(QDate(2024, 1, 1))})
        EXPECT_FALSE(chaves::ignoradoNaBusca(v)) << v.toString().toStdString();
}

}  // namespace
