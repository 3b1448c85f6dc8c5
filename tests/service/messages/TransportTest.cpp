/*
 * Checks the Base64 functions and the table transport that rests on them. A table is written as a
 * JSON document, then encoded to Base64 in lines of 76 characters, and reading takes the reverse
 * path, so several tests compare the table read with the one written. The two table builders
 * return equal tables for equal arguments, which lets a test call them again for its expected
 * value. Malformed text at either layer must surface as ConversionError.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>

#include "platform/core/DateTime.h"
#include "service/messages/Base64.h"
#include "service/messages/ConversionError.h"
#include "service/messages/ZOLFDTransport.h"
#include "tests/support/QtPrinters.h"

using namespace vardeck;
using Type = TransportFieldType;

namespace {

// The letter cycles through a to z, so the row number at the end keeps rows distinct once letters
// repeat after 26. With textLength 10, row 0 is ten letters a followed by "|ç|0".
TransportTable routeList(int rows, int textLength)
{
    TransportTable table("Rotas");
    table.addColumn("ROTA", Type::String, 1024);
    for (int i = 0; i < rows; ++i)
        table.appendRow({QString(textLength, QChar('a' + i % 26)) + "|ç|" + QString::number(i)});
    return table;
}

// The integer is -(2^53 - 1), the edge of the range in which a double holds each integer exactly.
// The second row is null except for its date, whose 0.0 appears in the JSON as 1899-12-30 at
// midnight.
TransportTable everyType()
{
    TransportTable table("Tipos");
    table.addColumn("S", Type::String, 50);
    table.addColumn("I", Type::Integer);
    table.addColumn("F", Type::Float);
    table.addColumn("B", Type::Boolean);
    table.addColumn("D", Type::DateTime);
    table.appendRow({QString("çã \"aspas\" \\ |"), qint64(-9007199254740991), 2.5, true,
                     platform::encodeDateTime({2026, 12, 14}, {18, 53, 7, 250})});
    table.appendRow({QVariant(), QVariant(), QVariant(), QVariant(), 0.0});
    return table;
}

}  // namespace

// Encoding works on UTF-8 bytes, not characters: "ç" is the two bytes C3 A7, hence "w6c=" with one
// padding sign.
TEST(Base64, KnownVectorsOfTheUtf8Bytes)
{
    const struct {
        const char* text;
        const char* base64;
    } cases[] = {{"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
                 {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"ç", "w6c="}};
    for (const auto& c : cases) {
        EXPECT_EQ(CodificarBase64(QString::fromUtf8(c.text)), c.base64) << c.text;
        EXPECT_EQ(DecodificarBase64(c.base64), QString::fromUtf8(c.text)) << c.base64;
    }
}

TEST(Base64, LinesOf76CharactersSeparatedByCrLf)
{
    const QString text(200, QChar('x'));  // 268 Base64 characters: lines of 76, 76, 76, 40
    const QString encoded = CodificarBase64(text);
    const QStringList lines = encoded.split("\r\n");
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].size(), 76);
    EXPECT_EQ(lines[3].size(), 40);
    // The break only separates lines, so none follows the last one.
    EXPECT_FALSE(encoded.endsWith("\r\n"));
    EXPECT_EQ(DecodificarBase64(encoded), text);
    // The decoder also takes a bare line feed between lines, not just the pair the encoder writes.
    EXPECT_EQ(DecodificarBase64(lines.join("\n")), text);
    // 57 bytes are 19 groups of three, and 19 times 4 is 76, so a full line must not bring an
    // empty one after it.
    EXPECT_EQ(CodificarBase64(QString(57, 'x')).size(), 76);  // exactly one line, no break
}

TEST(Base64, TextThatIsNotBase64IsAnError)
{
    // In order: a length that is no multiple of four, data after padding, a foreign character, a
    // group after the padded one, too much padding, a space, and letters outside ASCII. Line
    // breaks are skipped in decoding, but a space is not.
    for (const char* text : {"abc", "ab=c", "Zm9v!", "Zg==Zg==", "Z===", "Zm9v YmFy", "ção="}) {
        EXPECT_THROW(DecodificarBase64(QString::fromUtf8(text)), ConversionError) << text;
    }
}

TEST(TZOLFDTransport, ListsReadBackWithNameColumnsAndRows)
{
    for (const TransportTable& table : {routeList(3, 10), everyType()}) {
        TransportTable read;
        TZOLFDTransport::ConvertFromString(read, TZOLFDTransport::ConvertToString(table));
        EXPECT_EQ(read, table) << table.name().toStdString();
    }
}

TEST(TZOLFDTransport, LongTextIsBrokenIntoLinesAndReadsBack)
{
    // Each row has over 1500 characters against a declared size of 1024, and the final comparison
    // shows that nothing is cut to that size.
    const TransportTable table = routeList(40, 1500);  // rows longer than the declared size
    const QString text = TZOLFDTransport::ConvertToString(table);
    const QStringList lines = text.split("\r\n");
    ASSERT_GT(lines.size(), 1);
    // The last line is left out because it may be shorter than 76.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        ASSERT_EQ(lines[i].size(), 76);
    // The rows do contain this sign, which separates the fields of message texts, so the encoded
    // form must hide it.
    EXPECT_FALSE(text.contains('|'));
    TransportTable read;
    TZOLFDTransport::ConvertFromString(read, text);
    EXPECT_EQ(read, table);
}

TEST(TZOLFDTransport, EmptyTableKeepsItsColumns)
{
    TransportTable table("UsuariosOnline");
    for (const char* name : {"ID", "HOLDING", "USUARIO"})
        table.addColumn(name, Type::String, 50);
    table.addColumn("PRIMEIRA_COMUNICACAO", Type::DateTime);

    TransportTable target = routeList(2, 5);  // rows of an earlier list are replaced
    TZOLFDTransport::ConvertFromString(target, TZOLFDTransport::ConvertToString(table));
    EXPECT_EQ(target.rowCount(), 0);
    EXPECT_EQ(target.columns(), table.columns());
}

TEST(TZOLFDTransport, TheJsonFormTheClientsRead)
{
    // Both sides are compared as parsed documents, so spacing and key order do not matter, while
    // the order of columns and rows does.
    const QString json = DecodificarBase64(TZOLFDTransport::ConvertToString(everyType()));
    const QJsonDocument expected = QJsonDocument::fromJson(R"({"datasets": [{
        "name": "Tipos",
        "columns": [{"name": "S", "type": "string", "size": 50},
                    {"name": "I", "type": "integer", "size": 0},
                    {"name": "F", "type": "float", "size": 0},
                    {"name": "B", "type": "boolean", "size": 0},
                    {"name": "D", "type": "datetime", "size": 0}],
        "rows": [["çã \"aspas\" \\ |", -9007199254740991, 2.5, true, "2026-12-14T18:53:07.250"],
                 [null, null, null, null, "1899-12-30T00:00:00.000"]]}]})");
    // Text that fails to parse gives a null document. Without this check, a typo in the literal
    // and broken output would both be null and compare equal.
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(QJsonDocument::fromJson(json.toUtf8()), expected) << json.toStdString();
}

TEST(TZOLFDTransport, TextThatIsNotATransportTextIsAnErrorAndChangesNothing)
{
    const auto encoded = [](const char* json) { return CodificarBase64(QString::fromUtf8(json)); };
    // The cases fail at successively deeper stages: the Base64, the JSON, the root object, the
    // dataset list, the missing rows, an unknown column type, and last the values. Those are a
    // number in a string column, a fraction in an integer column, a row longer than its columns,
    // and 30 February.
    const QString cases[] = {
        "not base64!",
        encoded("not json"),
        encoded("[1, 2]"),
        encoded("{}"),
        encoded(R"({"datasets": []})"),
        encoded(R"({"datasets": [{"columns": [{"name": "A", "type": "string"}]}]})"),
        encoded(R"({"datasets": [{"columns": [{"name": "A", "type": "blob"}], "rows": []}]})"),
        encoded(R"({"datasets": [{"columns": [{"name": "A", "type": "string"}], "rows": [[1]]}]})"),
        encoded(
            R"({"datasets": [{"columns": [{"name": "A", "type": "integer"}], "rows": [[1.5]]}]})"),
        encoded(
            R"({"datasets": [{"columns": [{"name": "A", "type": "string"}], "rows": [["a", "b"]]}]})"),
        encoded(
            R"({"datasets": [{"columns": [{"name": "A", "type": "datetime"}], "rows": [["2026-02-30T00:00:00.000"]]}]})"),
    };
    for (const QString& text : cases) {
        // A fresh target for each case, so that a change made by one failed read cannot carry over
        // into the next.
        TransportTable target = routeList(1, 3);
        EXPECT_THROW(TZOLFDTransport::ConvertFromString(target, text), ConversionError)
            << text.toStdString();
        EXPECT_EQ(target, routeList(1, 3));
    }
}
