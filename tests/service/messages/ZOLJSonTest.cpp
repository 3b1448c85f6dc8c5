/*
 * Checks the conversions between text, JSON, streams and files. A file travels as an array of
 * three values: its bytes as a decimal list, the byte count and the file name. Writing it back
 * validates all three and creates the destination, so the tests pair FileToJSonFile with
 * JSonFileToFile or feed the latter handmade arrays. ConversionError is the failure they expect,
 * except that unparsable text gives an empty optional.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "service/messages/ConversionError.h"
#include "service/messages/ZOLJSon.h"
#include "tests/support/Files.h"
#include "tests/support/QtPrinters.h"

using namespace vardeck;

TEST(TZOLJSon, ObjectsAndArraysFromText)
{
    const auto object = TZOLJSon::StringToJSonObject(R"({"a": "ç", "n": 1})");
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ(object->value("a").toString(), "ç");
    EXPECT_EQ(TZOLJSon::JSonObjectToString(*object), R"({"a":"ç","n":1})");
    EXPECT_FALSE(TZOLJSon::StringToJSonObject("not json").has_value());
    // Two kinds of failure are kept apart: text that is not JSON gives no value, while valid JSON
    // with the wrong root throws.
    EXPECT_THROW(TZOLJSon::StringToJSonObject("[1]"), ConversionError);

    const auto array = TZOLJSon::StringToJSonArray(R"(["ação", 2])");
    ASSERT_TRUE(array.has_value());
    // Unlike the object text above, which keeps its "ç", the array text carries one question mark
    // for each of "ç" and "ã".
    EXPECT_EQ(TZOLJSon::JSonArrayToString(*array), R"(["a??o",2])");
    EXPECT_FALSE(TZOLJSon::StringToJSonArray("[1,").has_value());
    EXPECT_THROW(TZOLJSon::StringToJSonArray("{}"), ConversionError);
}

TEST(TZOLJSon, StreamsHoldTheWholeText)
{
    auto stream = TZOLJSon::StringToStream("olá, mundo");
    // Moves the position off the start to show that reading back does not begin at the current
    // position.
    stream->seek(4);
    EXPECT_EQ(TZOLJSon::StreamToString(stream.get()), "olá, mundo");
    EXPECT_EQ(TZOLJSon::StreamToString(nullptr), "");
}

TEST(TZOLJSon, FileJsonRoundTrip)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("origem.bin");
    QByteArray bytes("hi");
    testsupport::writeFile(source, bytes);
    const QJsonArray json = TZOLJSon::FileToJSonFile(source);
    EXPECT_EQ(TZOLJSon::JSonArrayToString(json), R"(["104, 105",2,"origem.bin"])");

    QByteArray all;
    // Covers each byte value, including zero and those above 127, which are negative where char is
    // signed and must still be listed as 0 to 255.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    testsupport::writeFile(source, all);
    // The nested folders do not exist yet, so writing has to create them. An empty name selects
    // the one stored in the array; a given name, as in the next call, replaces it.
    TZOLJSon::JSonFileToFile(TZOLJSon::FileToJSonFile(source), dir.filePath("a/b/c"), "");
    EXPECT_EQ(testsupport::readFile(dir.filePath("a/b/c/origem.bin")), all);
    TZOLJSon::JSonFileToFile(TZOLJSon::FileToJSonFile(source), dir.filePath("d"), "outro.bin");
    EXPECT_EQ(testsupport::readFile(dir.filePath("d/outro.bin")), all);
}

TEST(TZOLJSon, EmptyFileGivesEmptyListAndCountZero)
{
    QTemporaryDir dir;
    testsupport::writeFile(dir.filePath("vazio.txt"), {});
    const QJsonArray json = TZOLJSon::FileToJSonFile(dir.filePath("vazio.txt"));
    // No bytes give an empty list rather than "0", which would mean one zero byte.
    EXPECT_EQ(TZOLJSon::JSonArrayToString(json), R"(["",0,"vazio.txt"])");
    TZOLJSon::JSonFileToFile(json, dir.filePath("out"), "");
    EXPECT_TRUE(QFile::exists(dir.filePath("out/vazio.txt")));
    EXPECT_EQ(testsupport::readFile(dir.filePath("out/vazio.txt")), QByteArray());
}

TEST(TZOLJSon, StoredNamesNeverLeaveTheDestination)
{
    QTemporaryDir dir;
    const QString dest = dir.filePath("dest");
    // Only the part after the last slash or backslash counts, so "../fora.txt" is written as
    // "fora.txt" inside dest. The last parts differ to give three separate files.
    for (const char* name : {"../fora.txt", "..\\..\\fora2.txt", "/qualquer/pasta/abs.txt"}) {
        TZOLJSon::JSonFileToFile(QJsonArray{"65", 1, name}, dest, "");
    }
    EXPECT_EQ(QDir(dest).entryList(QDir::Files, QDir::Name),
              (QStringList{"abs.txt", "fora.txt", "fora2.txt"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("fora.txt")));
    // Here the last part is itself "..", which cannot name a file, so the call throws instead of
    // picking another name.
    EXPECT_THROW(TZOLJSon::JSonFileToFile(QJsonArray{"65", 1, ".."}, dest, ""), ConversionError);
}

TEST(TZOLJSon, MalformedFileJsonIsAnError)
{
    QTemporaryDir dir;
    // The uncommented cases are an entry that is no number, a negative count, a missing name, and
    // a number where the byte list belongs.
    const QJsonArray cases[] = {
        {"1, 2", 3, "a"},    // more bytes announced than listed
        {"1, 256", 2, "a"},  // not a byte
        {"1, x", 2, "a"},   {"1", -1, "a"}, {"1", 1}, {1, 1, "a"},
    };
    for (const QJsonArray& json : cases) {
        EXPECT_THROW(TZOLJSon::JSonFileToFile(json, dir.path(), ""), ConversionError)
            << TZOLJSon::JSonArrayToString(json).toStdString();
    }
    EXPECT_THROW(TZOLJSon::FileToJSonFile(dir.filePath("missing")), ConversionError);
}
