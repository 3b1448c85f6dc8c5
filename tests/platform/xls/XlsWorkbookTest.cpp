// The .xls writer, checked by reading its files back with libfreexl and python3-xlrd.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include "platform/xls/XlsWorkbook.h"
#include "tests/support/Files.h"
#include "tests/support/xls/XlsReadBack.h"

using platform::XlsCellStyle;
using platform::XlsError;
using platform::XlsSheet;
using platform::XlsWorkbook;
using Rows = std::vector<QStringList>;

namespace {

class XlsWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString save(const XlsWorkbook& book, const QString& name = QStringLiteral("livro.xls"))
    {
        const QString path = dir.filePath(name);
        testsupport::writeFile(path, book.toBytes());
        return path;
    }

    // What an export writes: a bold header, then texts, amounts, dates, date-times and
    // times, and a second sheet.
    void fillCustomers(XlsWorkbook& book)
    {
        const int bold = book.addStyle({.bold = true});
        const int amount = book.addStyle({.numberFormat = "#,##0.00"});
        const int date = book.addStyle({.numberFormat = "dd/mm/yyyy"});
        const int dateTime = book.addStyle({.numberFormat = "dd/mm/yyyy hh:mm:ss"});
        const int time = book.addStyle({.numberFormat = "hh:mm:ss"});
        XlsSheet& customers = book.addSheet("Clientes");
        const char* header[] = {"Nome", "Saldo", "Nascimento", "Cadastro", "Horário"};
        for (int c = 0; c < 5; ++c)
            customers.writeText(0, c, header[c], bold);
        customers.writeText(1, 0, "Ana Conceição");
        customers.writeNumber(1, 1, 1234.56, amount);
        customers.writeDateTime(1, 2, QDateTime(QDate(1990, 2, 1), QTime()), date);
        customers.writeDateTime(1, 3, QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)), dateTime);
        customers.writeTime(1, 4, QTime(7, 8, 9), time);
        customers.writeText(2, 0, "Ωμέγα 漢字");
        customers.writeNumber(2, 1, -3);
        // Either side of the day the 1900 date system invents.
        customers.writeDateTime(2, 2, QDateTime(QDate(1900, 2, 28), QTime()), date);
        customers.writeDateTime(3, 2, QDateTime(QDate(1900, 3, 1), QTime()), date);
        customers.setColumnWidth(0, 20);
        customers.setColumnWidth(2, 12.5);
        XlsSheet& items = book.addSheet("Itens do pedido");
        items.writeText(0, 0, "Produto", bold);
        items.writeText(1, 0, "Ana Conceição");  // shared with the first sheet
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(XlsWorkbookTest, FreexlReadsTheTextsNumbersDatesAndSheets)
{
    XlsWorkbook book;
    fillCustomers(book);
    const testsupport::FreexlWorkbook read = testsupport::readWithFreexl(save(book));
    ASSERT_EQ(read.error, 0);
    EXPECT_EQ(read.biffVersion, 8u);
    ASSERT_EQ(read.sheets.size(), 2u);
    EXPECT_EQ(read.sheets[0].name, "Clientes");
    EXPECT_EQ(read.sheets[0].rows,
              (Rows{{"t:Nome", "t:Saldo", "t:Nascimento", "t:Cadastro", "t:Horário"},
                    {"t:Ana Conceição", "n:1234.56", "d:1990-02-01", "d:2024-05-06 10:20:30",
                     "h:07:08:09"},
                    {"t:Ωμέγα 漢字", "n:-3", "d:1900-02-28"},
                    {"", "", "d:1900-03-01"}}));
    EXPECT_EQ(read.sheets[1].name, "Itens do pedido");
    EXPECT_EQ(read.sheets[1].rows, (Rows{{"t:Produto"}, {"t:Ana Conceição"}}));
}

TEST_F(XlsWorkbookTest, XlrdSeesTheBoldHeaderTheFormatsAndTheColumnWidths)
{
    XlsWorkbook book;
    fillCustomers(book);
    const QJsonObject read = testsupport::readWithXlrd(save(book));
    ASSERT_FALSE(read.contains("error")) << read["error"].toString().toStdString();
    const QJsonArray sheets = read["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject customers = sheets[0].toObject();
    const QJsonArray rows = customers["rows"].toArray();
    ASSERT_EQ(rows.size(), 4);
    auto cell = [&](int r, int c) { return rows[r].toArray()[c].toObject(); };
    for (int c = 0; c < 5; ++c)
        EXPECT_TRUE(cell(0, c)["bold"].toBool()) << c;
    EXPECT_FALSE(cell(1, 0)["bold"].toBool());
    EXPECT_EQ(cell(1, 0)["value"].toString(), "Ana Conceição");
    EXPECT_EQ(cell(1, 1)["format"].toString(), "#,##0.00");
    EXPECT_DOUBLE_EQ(cell(1, 1)["value"].toDouble(), 1234.56);
    EXPECT_EQ(cell(1, 2)["type"].toString(), "date");
    EXPECT_EQ(cell(1, 2)["format"].toString(), "dd/mm/yyyy");
    EXPECT_EQ(cell(1, 2)["value"].toString(), "1990-02-01 00:00:00");
    EXPECT_EQ(cell(1, 3)["value"].toString(), "2024-05-06 10:20:30");
    EXPECT_EQ(cell(1, 4)["format"].toString(), "hh:mm:ss");
    EXPECT_EQ(cell(3, 2)["value"].toString(), "1900-03-01 00:00:00");
    EXPECT_EQ(customers["widths"].toObject(), (QJsonObject{{"0", 20 * 256}, {"2", 3200}}));
    EXPECT_EQ(sheets[1].toObject()["rows"].toArray()[1].toArray()[0].toObject()["value"],
              "Ana Conceição");
}

TEST_F(XlsWorkbookTest, AStringTableLongerThanARecordGoesOnInContinueRecords)
{
    // Thousands of strings, narrow and wide, some of them thousands of characters long, so
    // that strings break across records at every kind of boundary.
    QStringList texts;
    for (int i = 0; i < 3000; ++i) {
        texts << QStringLiteral("linha %1 ").arg(i) +
                     QStringList{"ção", "Ωμέγα", "abc"}[i % 3].repeated(i % 11);
        if (i % 500 == 250)
            texts << QStringList{"ç", "Ω", "x"}[i % 3].repeated(1000 + i);
    }
    XlsWorkbook book;
    XlsSheet& sheet = book.addSheet("Textos");
    for (int i = 0; i < texts.size(); ++i)
        sheet.writeText(i, 0, texts[i]);
    const QString path = save(book);

    const testsupport::FreexlWorkbook read = testsupport::readWithFreexl(path);
    ASSERT_EQ(read.error, 0);
    ASSERT_EQ(read.sheets.at(0).rows.size(), std::size_t(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_EQ(read.sheets[0].rows[i].value(0), "t:" + texts[i]) << "row " << i;
    const QJsonArray rows =
        testsupport::readWithXlrd(path)["sheets"][0].toObject()["rows"].toArray();
    ASSERT_EQ(rows.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_EQ(rows[i].toArray()[0].toObject()["value"].toString(), texts[i]) << "row " << i;
}

TEST_F(XlsWorkbookTest, TextsLongerThanTwoRecordsAndTheLongestACellHolds)
{
    // libfreexl gives up on strings that run over more than two records: xlrd checks these.
    QStringList texts{"antes",
                      QString(20000, u'x') + "fim",
                      QStringLiteral("漢字").repeated(6000),
                      "entre",
                      QStringLiteral("a").repeated(8219) + QStringLiteral("€"),
                      QString(40000, u'c'),
                      "depois"};
    XlsWorkbook book;
    XlsSheet& sheet = book.addSheet("Longos");
    for (int i = 0; i < texts.size(); ++i)
        sheet.writeText(i, 0, texts[i]);
    texts[5].truncate(XlsSheet::kMaxTextLength);
    const QJsonObject read = testsupport::readWithXlrd(save(book));
    ASSERT_FALSE(read.contains("error")) << read["error"].toString().toStdString();
    const QJsonArray rows = read["sheets"][0].toObject()["rows"].toArray();
    ASSERT_EQ(rows.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(rows[i].toArray()[0].toObject()["value"].toString(), texts[i]) << "row " << i;
}

TEST_F(XlsWorkbookTest, AWorkbookOfManyMegabytesKeepsEveryCell)
{
    // Past 109 sectors of allocation table the compound file needs DIFAT sectors.
    constexpr int kRows = 60000, kColumns = 12;
    XlsWorkbook book;
    XlsSheet& sheet = book.addSheet("Grande");
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            sheet.writeNumber(r, c, r * 100 + c);
    const QString path = save(book);
    ASSERT_GT(QFileInfo(path).size(), 109 * 128 * 512);

    const testsupport::FreexlWorkbook read = testsupport::readWithFreexl(path);
    ASSERT_EQ(read.error, 0);
    const Rows& rows = read.sheets.at(0).rows;
    ASSERT_EQ(rows.size(), std::size_t(kRows));
    for (int r : {0, 31, 32, 33, 4095, 32767, kRows - 1})
        for (int c : {0, 5, kColumns - 1})
            EXPECT_EQ(rows[r].value(c), "n:" + QString::number(r * 100 + c)) << r << "," << c;
}

TEST_F(XlsWorkbookTest, TheLastCellOfASheetAndAnEmptySheet)
{
    XlsWorkbook book;
    XlsSheet& full = book.addSheet("Cheia");
    full.writeText(XlsSheet::kMaxRows - 1, XlsSheet::kMaxColumns - 1, "canto");
    full.writeText(0, 0, "primeira");
    full.writeText(0, 0, "substituída");  // a second write replaces the first
    book.addSheet("Vazia");
    const testsupport::FreexlWorkbook read = testsupport::readWithFreexl(save(book));
    ASSERT_EQ(read.error, 0);
    ASSERT_EQ(read.sheets.size(), 2u);
    const Rows& rows = read.sheets[0].rows;
    ASSERT_EQ(rows.size(), std::size_t(XlsSheet::kMaxRows));
    EXPECT_EQ(rows.back().size(), XlsSheet::kMaxColumns);
    EXPECT_EQ(rows.back().back(), "t:canto");
    EXPECT_EQ(rows[0], QStringList{"t:substituída"});
    EXPECT_EQ(read.sheets[1].name, "Vazia");
    EXPECT_TRUE(read.sheets[1].rows.empty());
}

TEST(XlsWorkbook, RefusesWhatTheFormatCannotHold)
{
    XlsWorkbook book;
    EXPECT_THROW(book.toBytes(), XlsError);
    XlsSheet& sheet = book.addSheet("Clientes");
    const std::pair<int, int> outside[] = {
        {-1, 0}, {0, -1}, {XlsSheet::kMaxRows, 0}, {0, XlsSheet::kMaxColumns}};
    for (const auto& [row, column] : outside) {
        EXPECT_THROW(sheet.writeText(row, column, "x"), XlsError) << row << "," << column;
        EXPECT_THROW(sheet.writeNumber(row, column, 1), XlsError) << row << "," << column;
    }
    EXPECT_THROW(sheet.setColumnWidth(XlsSheet::kMaxColumns, 10), XlsError);
    EXPECT_THROW(sheet.writeNumber(0, 0, 1, 7), XlsError);  // no such style

    for (const QString& name :
         {QString(), QString(32, u'a'), QStringLiteral("a/b"), QStringLiteral("Itens[1]"),
          QStringLiteral("a:b"), QStringLiteral("'aspas'"), QStringLiteral("CLIENTES")})
        EXPECT_THROW(book.addSheet(name), XlsError) << name.toStdString();

    // Before 1900 the date system has no serial number: nothing is written.
    EXPECT_FALSE(sheet.writeDateTime(0, 0, QDateTime(QDate(1899, 12, 31), QTime()), 0));
    EXPECT_TRUE(sheet.cells().empty());
    EXPECT_EQ(book.addStyle({.bold = true}), book.addStyle({.bold = true}));
    EXPECT_EQ(book.addStyle({}), 0);
}
