// Damaged .xls files never bring the import down: every cut and every scrambled copy of a real
// workbook is either read or refused with a message.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <random>

#include "framework/library/Exception.h"
#include "framework/ui/importexport/SpreadsheetImport.h"
#include "platform/xls/XlsWorkbook.h"
#include "tests/support/Files.h"

using namespace zol;

namespace {

// A workbook whose streams fill regular sectors, or a small one that lives in the mini
// stream; both with two sheets, shared strings, numbers and dates.
QByteArray workbook(int rows)
{
    platform::XlsWorkbook book;
    const int date = book.addStyle({.numberFormat = "dd/mm/yyyy"});
    for (const char* name : {"Primeira", "Segunda"}) {
        platform::XlsSheet& sheet = book.addSheet(name);
        for (int r = 0; r < rows; ++r) {
            sheet.writeText(r, 0, QStringLiteral("cliente %1 Conceição Ωμέγα").arg(r));
            sheet.writeNumber(r, 1, r * 1.5);
            sheet.writeDateTime(r, 2, QDateTime(QDate(2000, 1, 1).addDays(r), QTime()), date);
        }
    }
    return book.toBytes();
}

class XlsImportFuzz : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // True when the bytes were read as a workbook, false when refused with a message.
    bool read(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("f%1.xls").arg(++files));
        testsupport::writeFile(path, bytes);
        try {
            LePlanilha(path, files % 2 ? QString() : QStringLiteral("Segunda"));
            return true;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().startsWith("Não foi possível ler a planilha"))
                << e.message().toStdString();
            return false;
        }
    }

    QTemporaryDir dir;
    int files = 0;
};

}  // namespace

TEST_F(XlsImportFuzz, EveryCutOfAWorkbookIsReadOrRefused)
{
    for (int rows : {3, 400}) {
        const QByteArray whole = workbook(rows);
        ASSERT_TRUE(read(whole));
        int refused = 0, cuts = 0;
        for (qsizetype length = 0; length < whole.size(); length += 1 + length / 8, ++cuts)
            refused += read(whole.left(length)) ? 0 : 1;
        EXPECT_GT(refused, cuts / 2) << rows << " rows";
    }
}

TEST_F(XlsImportFuzz, ScrambledWorkbooksAreReadOrRefused)
{
    std::mt19937 random(20);  // the same files every run
    for (int rows : {3, 400}) {
        const QByteArray whole = workbook(rows);
        for (int n = 0; n < 100; ++n) {
            QByteArray bytes = whole;
            const int changes = 1 + int(random() % 16);
            for (int k = 0; k < changes; ++k) {
                // Half of the changes hit the structures at either end of the file.
                const qsizetype at =
                    random() % 2 ? qsizetype(random() % 1024) : qsizetype(random() % bytes.size());
                bytes[std::min(at, bytes.size() - 1)] = char(random());
            }
            if (n % 10 == 0) {
                // A whole sector of garbage.
                const qsizetype sector = 512 * qsizetype(random() % (bytes.size() / 512));
                for (qsizetype i = sector; i < sector + 512 && i < bytes.size(); ++i)
                    bytes[i] = char(random());
            }
            read(bytes);
        }
    }
}
