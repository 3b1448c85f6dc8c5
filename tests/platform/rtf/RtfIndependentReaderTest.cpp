/*
 * Compares the RTF codec with unrtf, a separate program, so that a mistake shared by our reader
 * and writer does not go unnoticed. One test builds a document with a Qt cursor, writes it and
 * looks for its text, markup and picture in what unrtf makes of it. The other gives the same
 * hand-written RTF to both readers and expects the same text.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include "platform/rtf/Rtf.h"
#include "tests/support/Pictures.h"
#include "tests/support/rtf/UnrtfReadBack.h"

using namespace platform;
using testsupport::readWithUnrtf;

namespace {

QByteArray png()
{
    return testsupport::pictureBytes("PNG", {6, 4}, QColor(10, 200, 30));
}

// A document with what the word editor makes: formatting, a list, a table, a picture and a
// page break.
void fill(QTextDocument& document, const QByteArray& picture)
{
    QTextCursor c(&document);
    // Each run starts from a fresh format, so bold or italic does not carry over into the next
    // one.
    auto put = [&](const QString& text, auto change) {
        QTextCharFormat f;
        change(f);
        c.insertText(text, f);
    };
    put("Ação ", [](QTextCharFormat&) {});
    put("forte", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    put(" ", [](QTextCharFormat&) {});
    put("inclinado", [](QTextCharFormat& f) { f.setFontItalic(true); });
    put(" ", [](QTextCharFormat&) {});
    put("sublinhado", [](QTextCharFormat& f) { f.setFontUnderline(true); });
    put(" ", [](QTextCharFormat&) {});
    put("riscado", [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    // Braces and backslash are RTF syntax and survive only if the writer escapes them. Ω is
    // outside code page 1252, unlike the accented letters.
    put(" € Ω {chave} \\ fim", [](QTextCharFormat&) {});
    c.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // insertList starts a block of its own, so the one inserted just before stays empty.
    c.insertList(bullets);
    c.insertText("item um");
    c.insertBlock();
    c.insertText("item dois");
    c.insertBlock();
    // A new block inherits the list of the block before it. It is taken out of the list and its
    // format reset, or "Tabela:" would be a third item.
    c.currentList()->remove(c.block());
    c.setBlockFormat(QTextBlockFormat());
    c.insertText("Tabela:");
    QTextTable* table = c.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText("a1");
    table->cellAt(0, 1).firstCursorPosition().insertText("b1");
    table->cellAt(1, 0).firstCursorPosition().insertText("a2");
    table->cellAt(1, 1).firstCursorPosition().insertText("b2");
    c = table->lastCursorPosition();
    // The last cursor position of the table is still inside its last cell; the next block is the
    // one after the table. Without this step the picture would land beside "b2".
    c.movePosition(QTextCursor::NextBlock);
    // The image is referred to by name, so the resource is registered under the same name.
    document.addResource(QTextDocument::ImageResource, QUrl("foto"), picture);
    c.insertText("foto:");
    c.insertImage("foto");
    QTextBlockFormat page;
    page.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(page);
    c.insertText("Segunda página");
}

}  // namespace

TEST(RtfIndependentReader, ReadsWhatWeWrite)
{
    const QByteArray picture = png();
    QTextDocument document;
    fill(document, picture);
    const auto reading = readWithUnrtf(writeRtf(document));
    // Without a run of unrtf there is nothing to compare, so the test stops here.
    ASSERT_TRUE(reading.ran) << reading.error.toStdString();

    for (const char* text :
         {"Ação forte inclinado sublinhado riscado € Ω {chave} \\ fim", "item um", "item dois",
          "Tabela:", "a1", "b2", "foto:", "Segunda página"})
        EXPECT_TRUE(reading.text.contains(QString::fromUtf8(text)))
            << text << " in " << reading.text.toStdString();
    // Formatting does not show in the plain text, so it is looked for in the HTML, where the page
    // break appears as <hr>.
    for (const char* markup : {"<b>forte</b>", "<i>inclinado</i>", "<u>sublinhado</u>",
                               "<s>riscado</s>", "<table", "<td>a1</td>", "<td>b2</td>", "<hr>"})
        EXPECT_TRUE(reading.html.contains(QLatin1String(markup)))
            << markup << " in " << reading.html.toStdString();
    // The list items keep their mark for readers without lists.
    EXPECT_TRUE(reading.text.contains(QString::fromUtf8("• item um")))
        << reading.text.toStdString();
    ASSERT_EQ(reading.pictures.size(), 1);
    // The PNG must come out byte for byte, not merely as an equal image.
    EXPECT_EQ(reading.pictures[0], picture);
    // Order: the page break comes before the second page's text.
    EXPECT_LT(reading.html.indexOf("<hr>"), reading.html.indexOf(QString::fromUtf8("Segunda")));
}

TEST(RtfIndependentReader, AgreesOnHandWrittenSamples)
{
    // Shapes common word processors write.
    const char* samples[] = {
        // WordPad
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1046{\\fonttbl{"
        "\\f0\\fnil\\fcharset0 "
        "Calibri;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n{\\*\\generator Riched20 "
        "10.0.19041}\\viewkind4\\uc1 \r\n\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang22 Pre\\'e7o "
        "{\\b total}: R$ 10,00\\cf1\\par\r\n\\cf0 Obs: entrega r\\'e1pida\\par\r\n}",
        // Word, with \uN and its fallback, nested groups and an unknown destination
        "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0{\\fonttbl{\\f0\\fbidi "
        "\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}}"
        "{\\*\\rsidtbl \\rsid123}{\\*\\xmlnstbl {\\xmlns1 http://x}}"
        "\\pard\\plain {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid123 Cota\\u231\\'e7\\u227\\'e3o "
        "n\\'ba {\\i 5}}{\\*\\themedata 0102}\\par}",
        // LibreOffice, with a code page of its font
        "{\\rtf1\\ansi\\deff0\\adeflang1025{\\fonttbl{\\f0\\froman\\fprq2\\fcharset204 Liberation "
        "Serif;}}{\\*\\generator LibreOffice}\\pard\\plain\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 "
        "\\'ec\\'e8\\'f0\\par}",
    };
    for (const char* sample : samples) {
        const auto reading = readWithUnrtf(sample);
        ASSERT_TRUE(reading.ran) << reading.error.toStdString();
        // simplified() turns paragraph ends and runs of spaces into single spaces and trims the
        // ends, so the comparison covers words and their order but not line breaks.
        EXPECT_EQ(rtfPlainText(QByteArray(sample)).simplified(), reading.text) << sample;
    }
}
