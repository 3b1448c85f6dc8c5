// Rich text comes from database rows and the clipboard: RTF made to grow tables, pictures or
// hidden runs far beyond its own size is read within bounds set by what it holds, and loses
// no text on the way.

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include "platform/rtf/Rtf.h"

using namespace platform;

namespace {

QList<QTextTable*> tablesIn(QTextFrame* frame)
{
    QList<QTextTable*> tables;
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables << table;
        tables << tablesIn(child);
    }
    return tables;
}

// The cells of every table of the document, padding included.
qint64 gridCells(const QTextDocument& document)
{
    qint64 cells = 0;
    for (QTextTable* table : tablesIn(document.rootFrame())) {
        EXPECT_LE(table->columns(), 63);
        cells += qint64(table->rows()) * table->columns();
    }
    return cells;
}

// Every "cN" of 0 <= N < count is a word of the text.
void expectAllCells(const QString& text, int count)
{
    static const QRegularExpression notWord(QStringLiteral("[^a-z0-9]+"));
    const QStringList words = text.split(notWord, Qt::SkipEmptyParts);
    const QSet<QString> found(words.begin(), words.end());
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(found.contains(QStringLiteral("c%1").arg(i))) << "c" << i;
}

}  // namespace

TEST(RtfHostile, TablesHoldAtMostFourCellsForEachCellRead)
{
    // A first row of n cells and n rows of one cell each: padded to the widest row, a
    // 9.8 kB text became a million cells.
    constexpr int n = 700;
    struct Case {
        const char* what;
        QByteArray rtf;
        int cellsRead;  // \cell (or \nestcell) and \row (or \nestrow) words
        int texts;
    };
    QByteArray ragged = "{\\rtf1 ", wide = "{\\rtf1 ", nested = "{\\rtf1 \\intbl outer\\cell\\row",
               many = "{\\rtf1 \\trowd";
    int cell = 0;
    for (int i = 0; i < n; ++i)
        ragged += "c" + QByteArray::number(cell++) + "\\cell ";
    ragged += "\\row ";
    for (int i = 0; i < n; ++i)
        ragged += "c" + QByteArray::number(cell++) + "\\cell\\row ";
    ragged += "}";
    for (int i = 0; i < 2 * n; ++i)
        wide += "c" + QByteArray::number(i) + "\\cell ";
    wide += "\\row}";
    nested = "{\\rtf1 \\intbl ";
    for (int i = 0; i < n; ++i)
        nested += "\\itap2 c" + QByteArray::number(i) + "\\nestcell ";
    nested += "{\\*\\nesttableprops\\trowd\\nestrow}";
    for (int i = n; i < 2 * n; ++i)
        nested +=
            "\\itap2 c" + QByteArray::number(i) + "\\nestcell{\\*\\nesttableprops\\trowd\\nestrow}";
    nested += "\\itap1 outer\\cell\\row}";
    for (int i = 0; i < 100'000; ++i)
        many += "\\cellx" + QByteArray::number(100 + i);
    many += " c0\\cell\\row}";
    const Case cases[] = {
        {"ragged rows", ragged, 2 * n + n + 1, 2 * n},
        {"one row of many cells", wide, 2 * n + 1, 2 * n},
        {"a nested table of ragged rows", nested, 2 * n + n + 1 + 2, 2 * n},
        {"a row defined with 100,000 cells", many, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument document;
        ASSERT_TRUE(readRtf(document, c.rtf));
        const qsizetype tables = tablesIn(document.rootFrame()).size();
        EXPECT_LE(gridCells(document), 4 * (c.cellsRead + 63 * tables));
        expectAllCells(rtfPlainText(document), c.texts);
        // What was read writes back and reads again within the same bounds.
        QTextDocument again;
        ASSERT_TRUE(readRtf(again, writeRtf(document)));
        expectAllCells(rtfPlainText(again), c.texts);
    }
}

TEST(RtfHostile, RaggedTablesOfNormalSizeKeepTheirShape)
{
    // Ten rows of three cells under a header of one: one table, padded as before.
    QByteArray rtf = "{\\rtf1 \\trowd\\cellx3000 titulo\\cell\\row ";
    for (int r = 0; r < 10; ++r)
        rtf += "\\trowd\\cellx1000\\cellx2000\\cellx3000 a\\cell b\\cell c\\cell\\row ";
    rtf += "}";
    QTextDocument document;
    ASSERT_TRUE(readRtf(document, rtf));
    const QList<QTextTable*> tables = tablesIn(document.rootFrame());
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0]->rows(), 11);
    EXPECT_EQ(tables[0]->columns(), 3);
}

TEST(RtfHostile, PlaceholdersOfMetafilesTakeAtMost64MegabytesInAll)
{
    // 468 bytes of these took 643 MB: each placeholder was drawn at up to 4000 x 4000.
    const QByteArray picture = "{\\pict\\emfblip\\picwgoal60000\\pichgoal60000 01}";
    QTextDocument document;
    ASSERT_TRUE(readRtf(document, "{\\rtf1 " + picture.repeated(40) + "}"));
    qint64 bytes = 0;
    QSet<qint64> counted;
    int shown = 0;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
            if (!f.isValid())
                continue;
            ++shown;
            EXPECT_EQ(f.property(kRtfPictureBytes).toByteArray(), QByteArray(1, 1));
            EXPECT_DOUBLE_EQ(f.width(), 4000);  // the size it is shown at stays
            const QImage image =
                document.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
            ASSERT_FALSE(image.isNull());
            if (!counted.contains(image.cacheKey())) {
                counted.insert(image.cacheKey());
                bytes += image.sizeInBytes();
            }
        }
    EXPECT_EQ(shown, 40);
    EXPECT_LE(bytes, 4000 * 4000 * 4 + 32 * 32 * 4);
}

TEST(RtfHostile, ManyHiddenRunsKeepEveryText)
{
    // Each run's format differs from the one before, so each is a run of its own.
    constexpr int runs = 20'000;
    QByteArray rtf = "{\\rtf1 visible";
    for (int i = 0; i < runs; ++i)
        rtf += (i % 2 ? "{\\v\\b h" : "{\\v h") + QByteArray::number(i) + "}";
    rtf += "}";
    QTextDocument document;
    ASSERT_TRUE(readRtf(document, rtf));
    QStringList texts;
    for (auto it = document.begin().begin(); !it.atEnd(); ++it)
        texts << it.fragment().charFormat().property(kRtfHiddenTexts).toStringList();
    ASSERT_EQ(texts.size(), runs);
    EXPECT_EQ(texts.first(), "h0");
    EXPECT_EQ(texts.last(), QStringLiteral("h%1").arg(runs - 1));
    EXPECT_EQ(rtfPlainText(document), "visible");
}

TEST(RtfHostile, ExtremeMeasuresAreReadWithoutOverflow)
{
    for (const QByteArray& rtf : {
             QByteArray("{\\rtf1 \\trowd\\trleft-999999999999\\cellx999999999999 a\\cell\\row}"),
             QByteArray("{\\rtf1 \\trowd\\trleft2000000000\\cellx-2000000000 a\\cell\\row}"),
             QByteArray("{\\rtf1 {\\pict\\wmetafile8\\picw-2000000000\\pich2000000000"
                        "\\picscalex-5\\picscaley99999999999 0102}}"),
             QByteArray("{\\rtf1 \\li-2147483648\\fi2147483647\\sb99999999999 a\\par}"),
         }) {
        SCOPED_TRACE(rtf.toStdString());
        QTextDocument document;
        ASSERT_TRUE(readRtf(document, rtf));
        QTextDocument again;
        EXPECT_TRUE(readRtf(again, writeRtf(document)));
    }
}
