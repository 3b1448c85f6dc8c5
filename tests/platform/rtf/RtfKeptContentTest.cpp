// What the codec keeps although Qt has no plain place for it: hidden text, tables nested in
// cells, and pictures Qt cannot draw (EMF, WMF).

#include <gtest/gtest.h>

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include "platform/rtf/Rtf.h"
#include "tests/support/rtf/UnrtfReadBack.h"

using namespace platform;
using testsupport::readWithUnrtf;

namespace {

// Selects from the first to the last position of the cell, so the text of tables nested in it is
// included.
QString cellText(const QTextTableCell& cell)
{
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selection().toPlainText();
}

// Looks only at direct children of the frame and returns the first table, or null when there is
// none.
QTextTable* tableIn(QTextFrame* frame)
{
    for (QTextFrame* child : frame->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(child))
            return table;
    return nullptr;
}

// The tables inside a cell.
QList<QTextTable*> tablesIn(const QTextTableCell& cell)
{
    QList<QTextTable*> tables;
    // Walking a cell yields blocks as well as frames. For a block currentFrame() is null, and the
    // cast passes that on. Tables further down, inside the cells of these, are not listed.
    for (auto it = cell.begin(); !it.atEnd(); ++it)
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            tables << table;
    return tables;
}

// The hidden runs of a document, in order, as (text, bold).
QList<std::pair<QString, bool>> hiddenRuns(const QTextDocument& document)
{
    // Hidden text is stored in the character format of an inline object, as two parallel lists:
    // the texts and their formats. One object can hold several runs. A text without a matching
    // format counts as not bold, since value(i) gives an empty variant past the end.
    QList<std::pair<QString, bool>> runs;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.objectType() != kRtfHiddenTextObject)
                continue;
            const QStringList texts = f.property(kRtfHiddenTexts).toStringList();
            const QVariantList formats = f.property(kRtfHiddenFormats).toList();
            for (qsizetype i = 0; i < texts.size(); ++i)
                runs << std::pair{
                    texts[i], formats.value(i).value<QTextFormat>().toCharFormat().fontWeight() ==
                                  QFont::Bold};
        }
    return runs;
}

QTextImageFormat firstPicture(const QTextDocument& document)
{
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return it.fragment().charFormat().toImageFormat();
    // An invalid format tells the caller that the document has no picture.
    return {};
}

}  // namespace

TEST(RtfKeptContent, HiddenTextIsNotShownButKept)
{
    // The group {\b 42} inherits \v from the group around it, so it is hidden and bold. In "\v
    // nota" the first space ends the control word and the second belongs to the text. \v0 ends the
    // hiding before the full stop.
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0 Pre\\'e7o {\\v c\\'f3digo {\\b 42}}"
        "final\\v  nota\\v0 .\\par Outra linha\\par}";
    QTextDocument document;
    ASSERT_TRUE(readRtf(document, rtf));
    EXPECT_EQ(rtfPlainText(document), "Preço final.\r\nOutra linha") << "hidden text is not text";
    const auto runs = hiddenRuns(document);
    // The first hidden group gives two runs, because its format changes at "42"; " nota" is the
    // third.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0], std::pair(QStringLiteral("código "), false));
    EXPECT_EQ(runs[1], std::pair(QStringLiteral("42"), true));
    EXPECT_EQ(runs[2], std::pair(QStringLiteral(" nota"), false));

    // Written back hidden, where it stood, and read again the same.
    const QByteArray written = writeRtf(document);
    EXPECT_TRUE(written.contains("\\v c\\'f3digo }")) << written.constData();
    EXPECT_TRUE(written.contains("\\b\\v 42}")) << written.constData();
    QTextDocument again;
    ASSERT_TRUE(readRtf(again, written));
    EXPECT_EQ(hiddenRuns(again), runs);
    EXPECT_EQ(rtfPlainText(again), rtfPlainText(document));
    // The comparison is with the first output and not with the hand-written input, which may spell
    // the same content differently. From the first writing on, the bytes must stay the same.
    EXPECT_EQ(writeRtf(again), written) << "a second trip changes nothing";

    // unrtf does not hide text: it shows the hidden runs where they stand.
    const auto reading = readWithUnrtf(written);
    ASSERT_TRUE(reading.ran) << reading.error.toStdString();
    // With all hidden runs visible, this also proves that each was written at its own place: two
    // before "final" and one after it.
    EXPECT_TRUE(reading.text.contains(QString::fromUtf8("Preço código 42final nota.")))
        << reading.text.toStdString();
}

// A two-cell row whose first cell holds a paragraph and a 2 x 2 table, as Word writes it.
const QByteArray kNested =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Antes\\par\n"
    "\\trowd\\trgaph108\\trleft0\\cellx4000\\cellx8000\n"
    "\\pard\\intbl\\itap1 Fora um\\par\n"
    "\\pard\\intbl\\itap2 A1\\nestcell B1\\nestcell{\\*\\nesttableprops\\trowd\\trgaph108"
    "\\trleft0\\cellx1500\\cellx3000\\nestrow}{\\nonesttables\\par}\n"
    "\\pard\\intbl\\itap2 A2\\nestcell B2\\nestcell{\\*\\nesttableprops\\trowd\\trgaph108"
    "\\trleft0\\cellx1500\\cellx3000\\nestrow}{\\nonesttables\\par}\n"
    "\\pard\\intbl\\itap1 Depois da interna\\cell Fora dois\\cell\n"
    "\\trowd\\trgaph108\\trleft0\\cellx4000\\cellx8000\\row\n"
    "\\pard Fim\\par}";

// A failed ASSERT leaves only this function, so the calling test carries on with its next check.
void expectNested(const QTextDocument& document)
{
    QTextTable* outer = tableIn(document.rootFrame());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->rows(), 1);
    EXPECT_EQ(outer->columns(), 2);
    EXPECT_EQ(cellText(outer->cellAt(0, 1)), "Fora dois");
    const QList<QTextTable*> inner = tablesIn(outer->cellAt(0, 0));
    ASSERT_EQ(inner.size(), 1) << "the nested table lies in the first cell";
    EXPECT_EQ(inner[0]->rows(), 2);
    EXPECT_EQ(inner[0]->columns(), 2);
    EXPECT_EQ(cellText(inner[0]->cellAt(0, 0)), "A1");
    EXPECT_EQ(cellText(inner[0]->cellAt(1, 1)), "B2");
    const auto widths = inner[0]->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    // A pixel is 15 twips, at 1440 twips and 96 pixels to the inch, so 1500 / 15 = 100.
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), 100);  // 1500 twips
    // \cellx gives the right edge of a cell, not its width. The second outer column runs from 4000
    // to 8000, which leaves 4000 twips.
    EXPECT_DOUBLE_EQ(outer->format().columnWidthConstraints().value(1).rawValue(), 4000 / 15.0);
    // The text of the outer cell includes the inner table, so the checks below can prove the
    // order: paragraph, table, paragraph.
    const QString first = cellText(outer->cellAt(0, 0));
    EXPECT_TRUE(first.startsWith("Fora um")) << first.toStdString();
    EXPECT_TRUE(first.endsWith("Depois da interna")) << first.toStdString();
    EXPECT_LT(first.indexOf("Fora um"), first.indexOf("A1"));
    EXPECT_LT(first.indexOf("B2"), first.indexOf("Depois"));
}

TEST(RtfKeptContent, NestedTablesKeepTheirCellsAndWidths)
{
    QTextDocument document;
    ASSERT_TRUE(readRtf(document, kNested));
    expectNested(document);
    // Plain text keeps the outer row on one line: the inner cells and the paragraphs around them
    // are joined by spaces, while a tab separates the outer cells.
    EXPECT_EQ(rtfPlainText(document),
              "Antes\r\nFora um A1 B1 A2 B2 Depois da interna\tFora dois\r\nFim");

    const QByteArray written = writeRtf(document);
    // Inner cells need their own words, since \cell and \row belong to the outermost table.
    // \nonesttables holds what readers without nesting use instead.
    for (const char* word : {"\\itap2", "\\nestcell", "\\nestrow", "\\nesttableprops",
                             "\\nonesttables", "\\cellx1500"})
        EXPECT_TRUE(written.contains(word)) << word << " in " << written.constData();
    QTextDocument again;
    ASSERT_TRUE(readRtf(again, written));
    expectNested(again);
    EXPECT_EQ(writeRtf(again), written) << "a second trip changes nothing";

    // Three levels deep, each table in the first cell of the one around it.
    QTextDocument deep;
    QTextCursor c(&deep);
    QTextTable* t1 = c.insertTable(1, 2);
    t1->cellAt(0, 1).firstCursorPosition().insertText("um-b");
    // The cursor is put into the first cell explicitly, so that the next table is created inside
    // it. In the second table "dois" is inserted first, and the third table follows it in the same
    // cell.
    c = t1->cellAt(0, 0).firstCursorPosition();
    QTextTable* t2 = c.insertTable(1, 1);
    c = t2->cellAt(0, 0).firstCursorPosition();
    c.insertText("dois");
    QTextTable* t3 = c.insertTable(2, 1);
    t3->cellAt(1, 0).firstCursorPosition().insertText("tres");
    QTextDocument deepAgain;
    ASSERT_TRUE(readRtf(deepAgain, writeRtf(deep)));
    QTextTable* r1 = tableIn(deepAgain.rootFrame());
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(cellText(r1->cellAt(0, 1)), "um-b");
    // Each level is asserted before its first table is taken, since indexing an empty list is not
    // allowed.
    ASSERT_EQ(tablesIn(r1->cellAt(0, 0)).size(), 1);
    QTextTable* r2 = tablesIn(r1->cellAt(0, 0))[0];
    ASSERT_EQ(tablesIn(r2->cellAt(0, 0)).size(), 1);
    QTextTable* r3 = tablesIn(r2->cellAt(0, 0))[0];
    EXPECT_EQ(r3->rows(), 2);
    EXPECT_EQ(cellText(r3->cellAt(1, 0)), "tres");
    EXPECT_TRUE(cellText(r2->cellAt(0, 0)).startsWith("dois"));

    // unrtf, which has no nested tables, finds the inner cells' text inside the outer cell.
    const auto reading = readWithUnrtf(written);
    ASSERT_TRUE(reading.ran) << reading.error.toStdString();
    const qsizetype cell = reading.html.indexOf("<td>Fora um");
    ASSERT_GE(cell, 0) << reading.html.toStdString();
    // The search stops at the first closing tag after "Fora um", so the inner texts must all come
    // before the outer cell ends.
    const qsizetype end = reading.html.indexOf("</td>", cell);
    for (const char* text : {"A1", "B1", "A2", "B2", "Depois da interna"})
        EXPECT_TRUE(reading.html.mid(cell, end - cell).contains(QLatin1String(text)))
            << text << " in " << reading.html.toStdString();
}

TEST(RtfKeptContent, MetafilesKeepTheirBytesBehindAPlaceholder)
{
    // Twelve bytes, the count that \bin12 announces in the last case. They include zero bytes,
    // which QByteArray keeps when it is joined to the RTF around it.
    const QByteArray emf = QByteArray::fromHex("0100000084000000deadbeef");
    const QByteArray wmf = QByteArray::fromHex("d7cdc69a00000000cafe");
    struct Caso {
        const char* nome;
        QByteArray rtf;
        QByteArray bytes;
        QByteArray kind;
        // Expected size in pixels. A goal size is in twips, so 1500 x 600 gives 100 x 40, and it
        // wins over \picw and \pich when both are there. Without a goal those two count in
        // hundredths of a millimetre: 2540 is 25.4 mm, one inch, or 96 pixels, and 1270 is 48.
        QSizeF shown;
    };
    // The first two cases carry the picture as hex digits. The third has raw bytes after \bin12,
    // which the reader must take by count, since any of them could look like RTF syntax.
    const Caso casos[] = {
        {"EMF with a goal size",
         "{\\rtf1 a{\\pict\\emfblip\\picw2540\\pich1270\\picwgoal1500\\pichgoal600 " + emf.toHex() +
             "}b}",
         emf,
         "emfblip",
         {100, 40}},
        {"WMF sized by its extent",
         "{\\rtf1 a{\\pict\\wmetafile8\\picw2540\\pich1270 " + wmf.toHex() + "}b}",
         wmf,
         "wmetafile8",
         {96, 48}},
        {"EMF in binary",
         "{\\rtf1 a{\\pict\\emfblip\\picwgoal300\\pichgoal300\\bin12 " + emf + "}b}",
         emf,
         "emfblip",
         {20, 20}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QTextDocument document;
        ASSERT_TRUE(readRtf(document, caso.rtf));
        // The placeholder stands between the two letters but adds nothing to the plain text.
        EXPECT_EQ(rtfPlainText(document), "ab");
        const QTextImageFormat picture = firstPicture(document);
        ASSERT_TRUE(picture.isValid());
        EXPECT_EQ(QSizeF(picture.width(), picture.height()), caso.shown);
        EXPECT_EQ(picture.property(kRtfPictureBytes).toByteArray(), caso.bytes);
        // The image drawn in place of the metafile is a resource of the document under the
        // picture's name. The metafile itself travels in the kRtfPictureBytes property of the
        // format.
        const QImage placeholder =
            document.resource(QTextDocument::ImageResource, QUrl(picture.name())).value<QImage>();
        EXPECT_EQ(placeholder.size(), caso.shown.toSize()) << "shown as a box of its size";

        const QByteArray written = writeRtf(document);
        // The kind must be written back as it was read, since it tells the next reader how to
        // interpret the bytes.
        EXPECT_TRUE(written.contains("{\\pict\\" + caso.kind)) << written.constData();
        EXPECT_FALSE(written.contains("\\pngblip")) << "never turned into its placeholder";
        QTextDocument again;
        ASSERT_TRUE(readRtf(again, written));
        const QTextImageFormat reread = firstPicture(again);
        EXPECT_EQ(reread.property(kRtfPictureBytes).toByteArray(), caso.bytes);
        EXPECT_EQ(reread.property(kRtfPictureKind).toByteArray(), caso.kind);
        // The size has to survive as well, including in the WMF case, where it was worked out from
        // the extent and not read from a goal size.
        EXPECT_EQ(QSizeF(reread.width(), reread.height()), caso.shown);
        EXPECT_EQ(writeRtf(again), written) << "a second trip changes nothing";

        // unrtf writes the picture out with the very bytes it came with.
        const auto reading = readWithUnrtf(written);
        ASSERT_TRUE(reading.ran) << reading.error.toStdString();
        ASSERT_EQ(reading.pictures.size(), 1);
        EXPECT_EQ(reading.pictures[0], caso.bytes);
    }
}
