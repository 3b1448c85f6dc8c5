/*
 * Writes settings to an INI file in a temporary folder and reads them back, checking defaults, key
 * listing and the handling of a missing section or file.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "framework/library/IniSettings.h"

using namespace zol;

namespace {

TEST(IniSettings, WriteReadAndListKeys)
{
    QTemporaryDir dir;
    EXPECT_EQ(INILeString("Grade", "Largura", "80", dir.path(), "tela.ini").toString(),
              "80");  // no file yet
    INIGravaString("Grade", "a", "1", dir.path(), "tela.ini");
    INIGravaString("Grade", "b", "x=y", dir.path() + "/", "tela.ini");  // one separator either way
    INIGravaString("Outra", "c", "3", dir.path(), "tela.ini");
    // Section and key are found whatever their case, and the value keeps its own equals sign.
    EXPECT_EQ(INILeString("grade", "B", "", dir.path(), "tela.ini").toString(), "x=y");
    // Only keys of the asked section are listed, so "c" from "Outra" stays out.
    EXPECT_EQ(RetornaStringFormatBoolean("Grade", dir.filePath("tela.ini")),
              QStringList({"a", "b"}));
    EXPECT_TRUE(RetornaStringFormatBoolean("Nada", dir.filePath("tela.ini")).isEmpty());
    EXPECT_TRUE(RetornaStringFormatBoolean("Grade", dir.filePath("nao_existe.ini")).isEmpty());
}

}  // namespace
