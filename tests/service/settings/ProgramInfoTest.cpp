#include <gtest/gtest.h>

#include "service/settings/ProgramInfo.h"

using namespace vardeck;

TEST(ProgramInfo, VersionTexts)
{
    EXPECT_EQ(VersaoCompleta(), "ZOL Vardeck ( v 1.0.45 )");
    EXPECT_EQ(NumeroVersao(), "1.0.45");
}

TEST(ProgramInfo, ExisteParametroComparesEveryParameterInLowerCase)
{
    const struct {
        QStringList arguments;
        bool expected;
    } cases[] = {
        {{"/opt/vardeck", "cfg"}, true},
        {{"/opt/vardeck", "CFG"}, true},
        {{"/opt/vardeck", "logtela", "Cfg"}, true},  // any position
        {{"/opt/vardeck"}, false},
        {{"/opt/cfg"}, false},  // the program path is not a parameter
        {{"cfg"}, false},
        {{"/opt/vardeck", "cfg2"}, false},
        {{"/opt/vardeck", " cfg"}, false},
        {{"/opt/vardeck", "/cfg"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExisteParametro("cfg", c.arguments), c.expected)
            << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(ExisteParametro("LOGTELA", {"/opt/vardeck", "logtela"}));
}
