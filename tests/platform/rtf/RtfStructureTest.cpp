#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include "platform/rtf/Rtf.h"
#include "tests/support/Pictures.h"

using namespace platform;

namespace {

QTextBlock blockWith(const QTextDocument& document, const QString& text)
{
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        if (b.text() == text)
            return b;
    return {};
}

QTextTable* firstTable(const QTextDocument& document)
{
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    return nullptr;
}

QString cellText(QTextTable& table, int row, int column)
{
    QTextCursor c = table.cellAt(row, column).firstCursorPosition();
    c.setPosition(table.cellAt(row, column).lastCursorPosition().position(),
                  QTextCursor::KeepAnchor);
    return c.selectedText();
}

QByteArray pictureBytes(const char* format, QColor colour, QSize size = {8, 6})
{
    return testsupport::pictureBytes(format, size, colour);
}

// The pictures of a document: the bytes behind each, with the size it is shown at.
struct Shown {
    QByteArray bytes;
    QSizeF size;
};

QList<Shown> pictures(const QTextDocument& document)
{
    QList<Shown> list;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                list << Shown{
                    document.resource(QTextDocument::ImageResource, QUrl(f.name())).toByteArray(),
                    {f.width(), f.height()}};
            }
    return list;
}

// Reads, writes and reads again: what the second reading shows must equal the first.
QByteArray roundTrip(const QByteArray& rtf, QTextDocument& again)
{
    QTextDocument first;
    EXPECT_TRUE(readRtf(first, rtf));
    const QByteArray written = writeRtf(first);
    EXPECT_TRUE(readRtf(again, written));
    EXPECT_EQ(rtfPlainText(again), rtfPlainText(first)) << written.constData();
    return written;
}

// The shape Word gives a nested list: the list table, the overrides, \listtext for old
// readers.
const QByteArray kWordList =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
    "{\\f3\\fbidi \\froman\\fcharset2\\fprq2 Symbol;}}\n"
    "{\\*\\listtable{\\list\\listtemplateid-1\\listhybrid{\\listlevel\\levelnfc23\\levelnfcn23"
    "\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext\\leveltemplateid67698689\\'01\\u-3913 "
    "?;}{\\levelnumbers;}\\f3\\fi-360\\li720}{\\listlevel\\levelnfc0\\levelnfcn0\\levelstartat1"
    "{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}\\fi-360\\li1440}{\\listname ;}"
    "\\listid1520465217}}\n"
    "{\\*\\listoverridetable{\\listoverride\\listid1520465217\\listoverridecount0\\ls1}}\n"
    "\\pard\\plain Antes\\par\n"
    "{\\listtext\\pard\\plain\\f3 \\'b7\\tab}\\pard\\fi-360\\li720\\ls1 Primeiro\\par\n"
    "{\\listtext\\pard\\plain 1.\\tab}\\pard\\fi-360\\li1440\\ilvl1\\ls1 Dentro um\\par\n"
    "{\\listtext\\pard\\plain 2.\\tab}\\pard\\fi-360\\li1440\\ilvl1\\ls1 Dentro dois\\par\n"
    "{\\listtext\\pard\\plain\\f3 \\'b7\\tab}\\pard\\fi-360\\li720\\ls1 Segundo\\par\n"
    "\\pard Depois\\par}";

}  // namespace

TEST(RtfStructure, ListsWithNestedLevels)
{
    QTextDocument document;
    ASSERT_TRUE(readRtf(document, kWordList));
    EXPECT_EQ(rtfPlainText(document),
              "Antes\r\nPrimeiro\r\nDentro um\r\nDentro dois\r\nSegundo\r\nDepois");
    const QTextBlock primeiro = blockWith(document, "Primeiro");
    const QTextBlock dentro = blockWith(document, "Dentro dois");
    ASSERT_NE(primeiro.textList(), nullptr);
    ASSERT_NE(dentro.textList(), nullptr);
    EXPECT_EQ(primeiro.textList(), blockWith(document, "Segundo").textList());
    EXPECT_EQ(dentro.textList(), blockWith(document, "Dentro um").textList());
    EXPECT_EQ(primeiro.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(dentro.textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(primeiro.textList()->format().indent(), 1);
    EXPECT_EQ(dentro.textList()->format().indent(), 2);
    EXPECT_EQ(dentro.textList()->itemNumber(dentro), 1);
    EXPECT_EQ(blockWith(document, "Antes").textList(), nullptr);
    EXPECT_EQ(blockWith(document, "Depois").textList(), nullptr);

    QTextDocument again;
    roundTrip(kWordList, again);
    EXPECT_EQ(blockWith(again, "Dentro dois").textList()->format().style(),
              QTextListFormat::ListDecimal);
    EXPECT_EQ(blockWith(again, "Dentro dois").textList()->format().indent(), 2);
    EXPECT_EQ(blockWith(again, "Segundo").textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(blockWith(again, "Depois").textList(), nullptr);
}

TEST(RtfStructure, OlderParagraphNumbering)
{
    // WordPad's bullets.
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Calibri;}{\\f1\\fnil\\fcharset2 Symbol;}}\n"
        "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
        "\\fi-360\\li720 um\\par{\\pntext\\f1\\'B7\\tab}dois\\par\\pard tres\\par}";
    QTextDocument document;
    ASSERT_TRUE(readRtf(document, rtf));
    EXPECT_EQ(rtfPlainText(document), "um\r\ndois\r\ntres");
    ASSERT_NE(blockWith(document, "um").textList(), nullptr);
    EXPECT_EQ(blockWith(document, "um").textList(), blockWith(document, "dois").textList());
    EXPECT_EQ(blockWith(document, "tres").textList(), nullptr);
}

TEST(RtfStructure, TablesWithRowsCellsAndWidths)
{
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Pedido\\par\n"
        "\\trowd\\trgaph108\\trleft0\\cellx1500\\cellx4500\n"
        "\\pard\\intbl{\\b C\\'f3digo}\\cell Nome\\cell\\row\n"
        "\\trowd\\trgaph108\\trleft0\\cellx1500\\cellx4500\n"
        "\\pard\\intbl 1\\cell Parafuso\\par sextavado\\cell\\row\n"
        "\\pard Total\\par}";
    QTextDocument document;
    ASSERT_TRUE(readRtf(document, rtf));
    QTextTable* table = firstTable(document);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(cellText(*table, 0, 0), "Código");
    EXPECT_EQ(cellText(*table, 1, 1),
              QString("Parafuso") + QChar::ParagraphSeparator + "sextavado");
    const auto widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), 100);  // 1500 twips
    EXPECT_DOUBLE_EQ(widths[1].rawValue(), 200);
    EXPECT_EQ(rtfPlainText(document), "Pedido\r\nCódigo\tNome\r\n1\tParafuso sextavado\r\nTotal");

    QTextDocument again;
    const QByteArray written = roundTrip(rtf, again);
    QTextTable* reread = firstTable(again);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->rows(), 2);
    EXPECT_EQ(reread->columns(), 2);
    EXPECT_EQ(cellText(*reread, 0, 0), "Código");
    EXPECT_DOUBLE_EQ(reread->format().columnWidthConstraints().value(1).rawValue(), 200);
    EXPECT_TRUE(written.contains("\\cellx1500")) << written.constData();
    EXPECT_TRUE(written.contains("\\cellx4500")) << written.constData();
    // Written again it stays the same: no empty paragraphs creep in around the table.
    EXPECT_EQ(writeRtf(again), written);
}

TEST(RtfStructure, PicturesKeepTheirBytes)
{
    const QByteArray png = pictureBytes("PNG", Qt::red);
    const QByteArray jpeg = pictureBytes("JPEG", Qt::blue, {10, 4});
    const QByteArray rtf = "{\\rtf1 a{\\pict\\pngblip\\picw8\\pich6\\picwgoal1500\\pichgoal900 " +
                           png.toHex() + "}b{\\*\\shppict{\\pict\\jpegblip " + jpeg.toHex() +
                           "}}{\\nonshppict{\\pict\\wmetafile8 0100}}c{\\pict\\emfblip 0102}"
                           "{\\pict\\pngblip 00112233}d}";
    QTextDocument document;
    ASSERT_TRUE(readRtf(document, rtf));
    EXPECT_EQ(rtfPlainText(document), "abcd") << "pictures and broken data leave no text";
    auto shown = pictures(document);
    ASSERT_EQ(shown.size(), 3) << "the metafile kept, its stand-in for old readers and the "
                                  "broken picture not";
    EXPECT_EQ(shown[2].size, QSizeF(96, 96)) << "a metafile of no known size";
    EXPECT_EQ(shown[0].bytes, png);
    EXPECT_EQ(shown[0].size, QSizeF(100, 60));
    EXPECT_EQ(shown[1].bytes, jpeg);
    EXPECT_EQ(shown[1].size, QSizeF(10, 4)) << "without a goal size: the picture's own";

    QTextDocument again;
    const QByteArray written = roundTrip(rtf, again);
    shown = pictures(again);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].bytes, png);
    EXPECT_EQ(shown[1].bytes, jpeg) << "JPEG stays JPEG";
    EXPECT_EQ(shown[0].size, QSizeF(100, 60));
    EXPECT_TRUE(written.contains("\\jpegblip"));

    // A picture put in by hand (an image, not bytes) is written as PNG.
    QTextDocument drawn;
    QImage image(5, 5, QImage::Format_ARGB32);
    image.fill(Qt::green);
    drawn.addResource(QTextDocument::ImageResource, QUrl("desenho"), image);
    QTextCursor(&drawn).insertImage("desenho");
    QTextDocument reread;
    ASSERT_TRUE(readRtf(reread, writeRtf(drawn)));
    shown = pictures(reread);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(QImage::fromData(shown[0].bytes).pixelColor(2, 2), QColor(Qt::green));
}

TEST(RtfStructure, PageBreaks)
{
    const QByteArray rtf = "{\\rtf1 um\\page dois\\par\\pard\\pagebb tres\\par\\pard quatro}";
    QTextDocument document;
    ASSERT_TRUE(readRtf(document, rtf));
    EXPECT_EQ(rtfPlainText(document), "um\r\ndois\r\ntres\r\nquatro");
    auto quebra = [](const QTextBlock& b) {
        return bool(b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    };
    EXPECT_FALSE(quebra(blockWith(document, "um")));
    EXPECT_TRUE(quebra(blockWith(document, "dois")));
    EXPECT_TRUE(quebra(blockWith(document, "tres")));
    EXPECT_FALSE(quebra(blockWith(document, "quatro")));
    QTextDocument again;
    roundTrip(rtf, again);
    EXPECT_TRUE(quebra(blockWith(again, "dois")));
    EXPECT_TRUE(quebra(blockWith(again, "tres")));
    EXPECT_FALSE(quebra(blockWith(again, "quatro")));
}

TEST(RtfStructure, CodePagesOfTheDocumentAndOfFonts)
{
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1252 Ol\\'e1 \\'80}", "Olá €"},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}", "Привет"},
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}"
         "{\\f2\\fcharset161 Arial Greek;}}\\f0 \\'e1 {\\f1 \\'e1} {\\f2 \\'e1}}",
         "á б α"},
        {"{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 "
         "\\'93\\'fa\\'96\\'7b}",
         "日本"},
        {"{\\rtf1\\ansi\\ansicpg1250 \\'9a\\'e8}", "šč"},
        {"{\\rtf1\\ansi\\uc1 \\u1046\\'3f \\uc2\\u26085\\'93\\'fa x}", "Ж 日 x"},
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 \\'d2\\'e8\\'ec\\'e5\\'f1;}}"
         "\\f0 a}",
         "a"},
    };
    for (const auto& c : cases) {
        QTextDocument document;
        ASSERT_TRUE(readRtf(document, c.rtf));
        EXPECT_EQ(rtfPlainText(document), QString::fromUtf8(c.text)) << c.rtf;
    }
    // Font names are decoded by their own character set.
    QTextDocument document;
    readRtf(document, cases[6].rtf);
    EXPECT_EQ(document.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
              QStringList{QString::fromUtf8("Тимес")});
}

TEST(RtfStructure, FormattingQtCannotShowIsKept)
{
    const QByteArray rtf =
        "{\\rtf1 {\\uldb duplo}{\\striked1 riscado2}{\\outl contorno}{\\shad sombra}"
        "{\\uldash traco}{\\ulwave onda}{\\scaps versalete} fim}";
    QTextDocument document;
    ASSERT_TRUE(readRtf(document, rtf));
    QHash<QString, QTextCharFormat> formats;
    for (auto it = document.begin().begin(); !it.atEnd(); ++it)
        formats[it.fragment().text()] = it.fragment().charFormat();
    EXPECT_TRUE(formats["duplo"].fontUnderline()) << "shown as underlined";
    EXPECT_TRUE(formats["riscado2"].fontStrikeOut()) << "shown as struck out";
    EXPECT_EQ(formats["traco"].underlineStyle(), QTextCharFormat::DashUnderline);
    EXPECT_EQ(formats["onda"].underlineStyle(), QTextCharFormat::WaveUnderline);
    EXPECT_EQ(formats["versalete"].fontCapitalization(), QFont::SmallCaps);

    const QByteArray written = writeRtf(document);
    for (const char* word :
         {"\\uldb", "\\striked1", "\\outl", "\\shad", "\\uldash", "\\ulwave", "\\scaps"})
        EXPECT_TRUE(written.contains(word)) << word << " in " << written.constData();
    QTextDocument again;
    ASSERT_TRUE(readRtf(again, written));
    EXPECT_EQ(writeRtf(again), written) << "a second trip changes nothing";
    // Double underline and double strike-out are written once, not with the single kind too.
    EXPECT_FALSE(written.contains("\\ul\\uldb")) << written.constData();
    EXPECT_FALSE(written.contains("\\strike\\striked1")) << written.constData();
}

TEST(RtfStructure, UnknownDestinationsAndNestedGroups)
{
    const QByteArray rtf =
        "{\\rtf1{\\*\\generator Msftedit 5.41;}{\\*\\desconhecido {com} grupos}"
        "{\\*\\bkmkstart x}a{{{\\b b}c}d}{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt e}"
        "{\\*\\fldrslt f}}";
    QTextDocument document;
    ASSERT_TRUE(readRtf(document, rtf));
    EXPECT_EQ(rtfPlainText(document), "abcdef");
}
