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
    return testsupport::kWorksheetHead + rows + testsupport::kWorksheetTail;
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

// An import takes at most 4,194,304 cells (rows x columns read: each row's cells up to its
// last filled one, the empty ones included, and one a row), counted as the sheet's part is
// read: a small file that describes more is refused naming the limit, before the rest of its
// part is inflated. Sheets within it are read whole. (Files of millions of filled cells, the
// same rule at a cost a test should not take, are measured in bench/readers.)
TEST_F(HostileSpreadsheet, AnImportTakesNoMoreCellsThanItsLimit)
{
    using testsupport::RepeatedPart;
    using testsupport::repeatedRows;
    const QByteArray farCell = "<row><c r=\"CV1\"><v>1</v></c></row>";  // after 99 empty ones
    const struct {
        const char* name;
        RepeatedPart part;
        qint64 rowsRead;  // -1: refused naming the limit
        qint64 lastRowCells;
    } cases[] = {
        // Once each filled cell could bring 8 empty ones, beyond 4,194,304.
        {"filled cells after empty ones, in rows past the limit", repeatedRows(farCell, 41'529), -1,
         0},
        // Once refused for its size as if the sheet were missing; now its first megabyte is
        // read, not its 272 MB.
        {"rows past the limit, then a part larger than any read",
         {testsupport::kWorksheetHead + farCell.repeated(41'529), QByteArray(65'536, ' '), 4'150,
          testsupport::kWorksheetTail},
         -1,
         0},
        {"one filled cell in the last column of each row",
         repeatedRows("<row><c r=\"XFD1\"><v>1</v></c></row>", 300), -1, 0},
        {"rows up to the limit", repeatedRows("<row><c r=\"AMI1\"><v>1</v></c></row>", 4'096),
         4'096, 1'023},
        {"a sparse sheet of normal size",
         repeatedRows("<row><c r=\"A1\"><v>0</v></c><c r=\"Z1\"><v>1</v></c></row>", 20'000),
         20'000, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("f%1.xlsx").arg(++files));
        ASSERT_TRUE(testsupport::writeXlsx(path, c.part, {}, true));
        if (c.rowsRead < 0) {
            EXPECT_THAT(refusal(path), testing::HasSubstr("passa do limite de 4.194.304 células "
                                                          "(linhas x colunas lidas)"));
            continue;
        }
        const QList<QVariantList> linhas = LePlanilhaXlsx(path);
        ASSERT_EQ(linhas.size(), c.rowsRead);
        EXPECT_EQ(linhas.last().size(), c.lastRowCells);
        EXPECT_EQ(linhas.last().last(), 1.0);
    }

    // A delimited text is held to the same limit: 4 MB of delimiters are as many values.
    try {
        LeTextoDelimitado(QByteArray(4'194'304, ';'), u';');
        ADD_FAILURE() << "read";
    } catch (const Exception& e) {
        EXPECT_THAT(e.message().toStdString(),
                    testing::HasSubstr("passa do limite de 4.194.304 células"));
    }
}

// A text of the shared table is held once however many cells show it: a long text shown by
// 200,000 cells (a file of a few kilobytes) once took a copy a cell, 400 GB.
TEST_F(HostileSpreadsheet, ASharedTextIsHeldOnceHoweverManyCellsShowIt)
{
    const QByteArray row = "<row>" + QByteArray("<c t=\"s\"><v>1</v></c>").repeated(100) +
                           "<c t=\"s\"><v>0</v></c></row>";
    const QString path = dir.filePath(QStringLiteral("f%1.xlsx").arg(++files));
    ASSERT_TRUE(testsupport::writeXlsx(
        path, testsupport::repeatedRows(row, 2'000),
        "<sst><si><t>curto</t></si><si><t>" + QByteArray(1'000'000, 'x') + "</t></si></sst>",
        true));

    const QList<QVariantList> linhas = LePlanilhaXlsx(path);
    ASSERT_EQ(linhas.size(), 2'000);
    const QString longo = linhas[0][0].toString();
    EXPECT_EQ(longo, QString(1'000'000, 'x'));
    for (const QVariantList& linha : linhas) {
        ASSERT_EQ(linha.size(), 101);
        for (qsizetype c = 0; c < 100; ++c)
            ASSERT_EQ(linha[c].toString().constData(), longo.constData()) << "a copy of its own";
        EXPECT_EQ(linha[100].toString(), "curto");
    }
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
    std::vector<CurrencyEdge> texts, all = testsupport::currencyEdges();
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
