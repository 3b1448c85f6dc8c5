// Spreadsheets come from users' files: a small file that describes a huge sheet gets the
// rows and cells it fills, or a clear refusal, never the sheet it describes.

#include <gmock/gmock.h>

#include <QTemporaryDir>

#include "framework/library/Exception.h"
#include "framework/ui/importexport/SpreadsheetImport.h"
#include "platform/dataset/DataSet.h"
#include "platform/xls/XlsWorkbook.h"
#include "tests/support/CurrencyEdges.h"
#include "tests/support/Files.h"
#include "tests/support/XlsxPackage.h"

using namespace zol;

namespace {

QByteArray sheetOf(const QByteArray& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           rows + "</sheetData></worksheet>";
}

class HostileSpreadsheet : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString xlsx(const QByteArray& rows, const QByteArray& shared = {})
    {
        const QString path = dir.filePath(QStringLiteral("f%1.xlsx").arg(++files));
        EXPECT_TRUE(testsupport::writeXlsx(path, sheetOf(rows), shared));
        return path;
    }

    QString xls(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("f%1.xls").arg(++files));
        testsupport::writeFile(path, bytes);
        return path;
    }

    // The reason a file is refused for; "read" when it is not.
    static std::string refusal(const QString& path)
    {
        try {
            LePlanilha(path);
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().startsWith("Não foi possível ler a planilha"));
            return e.message().toStdString();
        }
        return "read";
    }

    QTemporaryDir dir;
    int files = 0;
};

// The bytes with the body of the first record `id` that begins with `body` begun with
// `replacement` instead.
QByteArray patchedRecord(QByteArray bytes, quint16 id, const QByteArray& body,
                         const QByteArray& replacement)
{
    for (qsizetype at = bytes.indexOf(body, 4); at >= 0; at = bytes.indexOf(body, at + 1))
        if (quint8(bytes[at - 4]) == (id & 0xFF) && quint8(bytes[at - 3]) == id >> 8)
            return bytes.replace(at, replacement.size(), replacement);
    ADD_FAILURE() << "no record " << id;
    return bytes;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, 0);
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

}  // namespace

TEST_F(HostileSpreadsheet, EmptyRowsAndCellsCreateNothing)
{
    // 100 empty rows, each far below the one before: once 104,857,500 rows.
    QByteArray farRows;
    for (qint64 i = 1; i <= 100; ++i)
        farRows += "<row r=\"" + QByteArray::number(i * 1'048'575) + "\"/>";
    // Ten thousand empty cells in the column after the last: once 18,277 cells each.
    const QByteArray farCells = QByteArray("<row><c r=\"ZZZ1\"/></row>").repeated(10'000);
    for (const QByteArray& rows : {farRows, farCells})
        EXPECT_TRUE(LePlanilhaXlsx(xlsx(rows)).isEmpty());

    // Filled cells keep their row and column; the empty ones before them are put in.
    const QList<QVariantList> linhas = LePlanilhaXlsx(
        xlsx("<row r=\"1\"/><row r=\"3\"><c r=\"C3\"/><c r=\"B3\"><v>2</v></c></row><row "
             "r=\"4\"/>"));
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_TRUE(linhas[0].isEmpty());
    EXPECT_TRUE(linhas[1].isEmpty());
    EXPECT_EQ(linhas[2], (QVariantList{QVariant(), 2.0}));
}

TEST_F(HostileSpreadsheet, TheLastRowAndColumnOfASheetAreReadAndNothingBeyond)
{
    const QList<QVariantList> linhas =
        LePlanilhaXlsx(xlsx("<row r=\"1048576\"><c r=\"XFD1048576\"><v>7</v></c></row>"));
    ASSERT_EQ(linhas.size(), 1'048'576);
    ASSERT_EQ(linhas.last().size(), 16'384);
    EXPECT_EQ(linhas.last().last(), 7.0);

    EXPECT_THAT(refusal(xlsx("<row r=\"1048577\"><c><v>1</v></c></row>")),
                testing::HasSubstr("a linha 1048577 está fora da planilha"));
    EXPECT_THAT(refusal(xlsx("<row><c r=\"ZZZ1\"><v>1</v></c></row>")),
                testing::HasSubstr("a coluna 18278 está fora da planilha"));
}

TEST_F(HostileSpreadsheet, EmptyCellsBeforeFilledOnesStayProportionalToTheFilledOnes)
{
    // One filled cell in the last column of each row: 300 rows would be 4,915,200 cells.
    EXPECT_THAT(refusal(xlsx(QByteArray("<row><c r=\"XFD1\"><v>1</v></c></row>").repeated(300))),
                testing::HasSubstr("linhas e células vazias demais"));
    // A sparse sheet of normal size is read whole: columns A and Z of 20,000 rows.
    const QList<QVariantList> linhas = LePlanilhaXlsx(
        xlsx(QByteArray("<row><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"Z1\"><v>2</v></c></row>")
                 .repeated(20'000),
             "<sst><si><t>nome</t></si></sst>"));
    ASSERT_EQ(linhas.size(), 20'000);
    EXPECT_EQ(linhas.last().size(), 26);
    EXPECT_EQ(linhas.last().first(), "nome");
}

TEST_F(HostileSpreadsheet, NumbersBeyondTheDatesAreRefusedForDateFields)
{
    auto dados = std::make_unique<platform::DataSet>("datas");
    dados->fieldDefs().add("QUANDO", platform::FieldType::Date);
    dados->open();
    SpreadsheetImport importa;
    importa.DataSet = dados.get();
    importa.FileName = xlsx(
        "<row><c><v>1e300</v></c></row><row><c><v>-1e300</v></c></row>"
        "<row><c><v>45000</v></c></row>");
    importa.Map = QStringList{"QUANDO=A"};
    importa.Execute();
    EXPECT_EQ(importa.ImportedRecs(), 1);
    ASSERT_EQ(importa.Errors().size(), 2);
    EXPECT_TRUE(importa.Errors()[0].startsWith("Linha 1: 1e+300 não é uma data"))
        << importa.Errors()[0].toStdString();
}

// Amounts in a file keep the currency type's whole range; one beyond it refuses its row with
// the range named, and the other rows go on. Texts in a delimited file and in a workbook's
// cells, and a workbook's numbers (reals).
TEST_F(HostileSpreadsheet, AmountsAtBothEndsOfTheCurrencyRangeAreImported)
{
    using testsupport::CurrencyEdge;
    std::vector<CurrencyEdge> texts, all = testsupport::currencyEdgeTexts();
    for (const auto& other : testsupport::currencyEdgeOthers())
        all.push_back(other);
    QByteArray delimited, sheet;
    for (const CurrencyEdge& c : all) {
        if (c.input.typeId() == QMetaType::QString) {
            texts.push_back(c);
            delimited += c.input.toString().toUtf8() + '\n';
            sheet += "<row><c t=\"inlineStr\"><is><t>" + c.input.toString().toUtf8() +
                     "</t></is></c></row>";
        } else {
            sheet +=
                "<row><c><v>" + QByteArray::number(c.input.toDouble(), 'g', 17) + "</v></c></row>";
        }
    }
    const struct {
        const char* file;
        QList<QVariantList> rows;
        const std::vector<CurrencyEdge>& cases;
    } files[] = {
        {"delimited text", LeTextoDelimitado(delimited, u';'), texts},
        {"workbook", LePlanilhaXlsx(xlsx(sheet)), all},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        ASSERT_EQ(f.rows.size(), qsizetype(f.cases.size()));
        platform::DataSet dados("valores");
        dados.fieldDefs().add("V", platform::FieldType::Currency);
        dados.open();
        const ResultadoImportacao result = ImportaLinhas(dados, f.rows, {"V"});
        dados.first();
        qsizetype refused = 0;
        for (qsizetype i = 0; i < qsizetype(f.cases.size()); ++i) {
            const CurrencyEdge& c = f.cases[size_t(i)];
            SCOPED_TRACE(c.input.toString().toStdString());
            if (c.units) {
                ASSERT_FALSE(dados.eof());
                EXPECT_EQ(dados.fieldByName("V").asCurrencyUnits(), *c.units);
                dados.next();
            } else {
                ASSERT_LT(refused, result.Erros.size());
                const QString error = result.Erros[refused++];
                EXPECT_TRUE(error.startsWith(QStringLiteral("Linha %1: ").arg(i + 1)))
                    << error.toStdString();
                EXPECT_THAT(error.toStdString(), testing::HasSubstr(testsupport::kCurrencyRange));
            }
        }
        EXPECT_TRUE(dados.eof());
        EXPECT_EQ(refused, result.Erros.size());
    }
}

TEST_F(HostileSpreadsheet, Excel97WorkbooksClaimingHugeTablesAreRefused)
{
    platform::XlsWorkbook livro;
    platform::XlsSheet& folha = livro.addSheet("Plan1");
    for (int r = 0; r < 3; ++r)
        folha.writeText(r, 0, QStringLiteral("texto %1").arg(r));
    const QByteArray whole = livro.toBytes();
    ASSERT_EQ(LePlanilha(xls(whole)).size(), 3);

    // A shared-string table claiming 536 million strings asks for gigabytes at once; a sheet
    // claiming two billion rows asks for them, or for a walk over them.
    const QByteArray manyStrings =
        patchedRecord(whole, 0x00FC, le32(3) + le32(3), le32(0x2000'0000) + le32(0x2000'0000));
    const QByteArray manyRows =
        patchedRecord(whole, 0x0200, le32(0) + le32(3), le32(0) + le32(0x7FFF'FFFF));
    for (const QByteArray& bytes : {manyStrings, manyRows}) {
        const std::string why = refusal(xls(bytes));
        EXPECT_NE(why, "read");
    }
}
