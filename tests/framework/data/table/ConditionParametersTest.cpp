// The values a table's conditions name by placeholders.

#include <gtest/gtest.h>

#include "framework/data/table/ConditionParameters.h"
#include "platform/dataset/Params.h"
#include "tests/support/QtPrinters.h"

using namespace zol;

namespace {

TEST(ConditionParameters, EachValueItsOwnPlaceholderFoundByItsWholeName)
{
    TParametrosCondicao p;
    QStringList nomes;
    // Ten names are needed for one to be the beginning of another: a search by plain text would
    // find ZOLP1 inside :ZOLP10.
    for (int i = 1; i <= 10; ++i)
        nomes << p.novo(i * 100);
    EXPECT_EQ(nomes.first(), "ZOLP1");
    EXPECT_EQ(nomes.last(), "ZOLP10");
    EXPECT_EQ(p.nomeados("CODIGO = :ZOLP10"), TValoresCondicao({{"ZOLP10", 1000}}))
        << "ZOLP1 is not named by :ZOLP10";
    EXPECT_EQ(p.nomeados("(A = :zolp2) or (B = :ZOLP3)"),
              TValoresCondicao({{"ZOLP2", 200}, {"ZOLP3", 300}}))
        << "in the order they were made, whatever the letter case";
    EXPECT_TRUE(p.nomeados("A = ZOLP2").isEmpty()) << "a name without its colon is no placeholder";
}

TEST(ConditionParameters, ValuesNoConditionNamesAreForgotten)
{
    TParametrosCondicao p;
    const QString a = p.novo("a"), b = p.novo("b"), c = p.novo("c");
    // An empty condition is accepted and names nothing. Only b is absent from all three, so its
    // value goes while a and c keep their names and order.
    p.descartaSemUso({"X = :" + a, QString(), "Y = :" + c + " and 1=1"});
    EXPECT_EQ(p.valores(), TValoresCondicao({{a, "a"}, {c, "c"}}));
    // The number goes on from 3 although ZOLP2 is free again, so a condition written earlier
    // cannot pick up a later value.
    EXPECT_EQ(p.novo("d"), "ZOLP4") << "names are never used twice";
    (void)b;
}

TEST(ConditionParameters, BindsWhatTheStatementHas)
{
    TParametrosCondicao p;
    const QString nome = p.novo("Ana"), codigo = p.novo(7);
    platform::Params params;
    params.add("outro");
    params.add(codigo.toLower());
    // The result lists the bound names as the statement spells them. A value the statement lacks
    // is skipped, and a parameter that is not one of the values stays null.
    EXPECT_EQ(p.vincula(params), QStringList({codigo.toLower()}));
    EXPECT_EQ(params.byName(codigo).value(), QVariant(7));
    EXPECT_TRUE(params.byName("outro").isNull());
    (void)nome;
}

}  // namespace
