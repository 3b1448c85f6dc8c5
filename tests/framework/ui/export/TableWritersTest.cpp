// The writers of each export format, over one small snapshot.

#include <gmock/gmock.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "framework/library/Exception.h"
#include "framework/library/Zip.h"
#include "framework/ui/export/TableWriters.h"
#include "tests/framework/ui/export/ExportTables.h"
#include "tests/support/Files.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/xls/XlsReadBack.h"

using namespace zol;
using exporttest::clientes;
using exporttest::kNomeDificil;
using platform::FieldType;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The elements named `element` of an XML document: their attribute `attribute` and text.
QStringList elementos(const QByteArray& xml, const QString& element, const QString& attribute)
{
    // Each match becomes "attribute=text", in document order, so one list comparison checks names,
    // values and order together. A missing attribute leaves nothing before the equals sign.
    QStringList found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        // readElementText moves the reader past the end of the element, so whatever is nested
        // inside is folded into this text and not matched again.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == element) {
            const QString value = reader.attributes().value(attribute).toString();
            found << value + QLatin1Char('=') +
                         reader.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    // A parse error also ends the loop, so without this check a broken document would pass for one
    // with fewer elements.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return found;
}

}  // namespace

TEST(TableWriters, HtmlInTheGridsPlainAndInTheBandedLayout)
{
    const TableSnapshot t = clientes();
    // With default options the numeric columns are aligned right even where the value is null, and
    // the name's tab and line break go through unescaped.
    EXPECT_EQ(QString::fromUtf8(toHtml({t}, "Título <1>", {})),
              "<!DOCTYPE html>\n"
              "<html><head><meta charset=\"utf-8\"><title>Título &lt;1&gt;</title></head><body>\n"
              "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
              "<thead><tr><th>Código</th><th>Nome</th><th>Saldo</th><th>Nascimento</th></tr>"
              "</thead>\n<tbody>\n"
              "<tr><td align=\"right\">1</td><td>Ana &quot;A&quot;; &lt;b&gt;&amp;\tc\nd</td>"
              "<td align=\"right\">1.234,56</td><td>03/04/2001</td></tr>\n"
              "<tr><td align=\"right\">2</td><td>Bia</td><td align=\"right\"></td><td></td></tr>\n"
              "</tbody></table>\n"
              "</body></html>\n");

    // The alternate colour falls on the second record, not the first, and leaving out headAndBody
    // removes both the thead and tbody tags.
    const HtmlOptions banded{.doctype = false,
                             .titleHeading = true,
                             .cellPadding = 2,
                             .headAndBody = false,
                             .headerColor = "#DBDBDB",
                             .alternateRowColor = "#CFCFCF"};
    EXPECT_EQ(QString::fromUtf8(toHtml({t}, "T", banded)),
              "<html><head><meta charset=\"utf-8\"><title>T</title></head><body>\n"
              "<h3>T</h3>\n"
              "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n"
              "<tr><th bgcolor=\"#DBDBDB\">Código</th><th bgcolor=\"#DBDBDB\">Nome</th>"
              "<th bgcolor=\"#DBDBDB\">Saldo</th><th bgcolor=\"#DBDBDB\">Nascimento</th></tr>\n"
              "<tr><td align=\"right\">1</td><td>Ana &quot;A&quot;; &lt;b&gt;&amp;\tc\nd</td>"
              "<td align=\"right\">1.234,56</td><td>03/04/2001</td></tr>\n"
              "<tr bgcolor=\"#CFCFCF\"><td align=\"right\">2</td><td>Bia</td>"
              "<td align=\"right\"></td><td></td></tr>\n"
              "</table></body></html>\n");

    // Unformatted: field names over the raw values.
    const QString bruto = htmlTable(t, {.formatted = false});
    // The same null-free first record is searched for its raw side: 1.234,56 turns into 1234.56
    // and 03/04/2001 into 2001-04-03.
    EXPECT_THAT(bruto.toStdString(), HasSubstr("<th>CODIGO</th><th>NOME</th><th>SALDO</th>"));
    EXPECT_THAT(bruto.toStdString(),
                HasSubstr("<td align=\"right\">1234.56</td><td>2001-04-03</td>"));
}

TEST(TableWriters, XmlRecordsNameEachValueByItsField)
{
    // The same table twice shows that tables with equal names are both written, each in an element
    // of its own.
    const std::vector<TableSnapshot> tabelas{clientes(), clientes()};
    const QByteArray formatado = toXmlRecords(tabelas, true);
    EXPECT_TRUE(formatado.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_THAT(elementos(formatado, "Visao", "nome").size(), 2);
    const QStringList campos = elementos(formatado, "Campo", "titulo");
    // Two tables of two records with four fields make 16 values, the null ones included. The
    // assertion stops the test before a shorter list is compared.
    ASSERT_EQ(campos.size(), 16);
    EXPECT_THAT(campos.mid(0, 4), ElementsAre("Código=1", "Nome=" + kNomeDificil, "Saldo=1.234,56",
                                              "Nascimento=03/04/2001"));

    const QByteArray bruto = toXmlRecords(tabelas, false);
    // Captions belong to the formatted export alone, which is why the fields are looked up by nome
    // from here on.
    EXPECT_FALSE(bruto.contains("titulo="));
    // The null SALDO and NASC still get their elements, with empty text, so every record here has
    // the same four fields.
    EXPECT_THAT(elementos(bruto, "Campo", "nome").mid(0, 8),
                ElementsAre("CODIGO=1", "NOME=" + kNomeDificil, "SALDO=1234.56", "NASC=2001-04-03",
                            "CODIGO=2", "NOME=Bia", "SALDO=", "NASC="));
}

TEST(TableWriters, XmlColumnsAndRowsGiveTheCaptionsOnceAndTheTextsShown)
{
    const QByteArray xml = toXmlColumnsAndRows(clientes(), "Data/Hora : 01/02/2024 <x>");
    // The title sits in an attribute, so its angle brackets must be escaped there too.
    EXPECT_TRUE(
        xml.startsWith("<?xml version=\"1.0\"?>\n<Grade titulo=\"Data/Hora : "
                       "01/02/2024 &lt;x&gt;\">"));
    EXPECT_THAT(elementos(xml, "Coluna", "campo"),
                ElementsAre("CODIGO=Código", "NOME=Nome", "SALDO=Saldo", "NASC=Nascimento"));
    // The values carry field names, not captions; a reader finds the caption through the matching
    // Coluna element. Nulls are kept as empty values.
    EXPECT_THAT(elementos(xml, "Valor", "campo"),
                ElementsAre("CODIGO=1", "NOME=" + kNomeDificil, "SALDO=1.234,56", "NASC=03/04/2001",
                            "CODIGO=2", "NOME=Bia", "SALDO=", "NASC="));
}

TEST(TableWriters, TextKeepsEachRecordOnItsLine)
{
    const TableSnapshot t = clientes();
    // Without quotes a tab would start a new column and a line break a new record, so each becomes
    // a space: "&\tc\nd" is written as "& c d". The other special characters need no change here.
    EXPECT_EQ(QString::fromUtf8(toText({t}, {})),
              "Código\tNome\tSaldo\tNascimento\n"
              "1\tAna \"A\"; <b>& c d\t1.234,56\t03/04/2001\n"
              "2\tBia\t\t\n");
    // Only the header and the values change; the name's tab and line break are replaced in raw
    // output as well.
    EXPECT_EQ(QString::fromUtf8(toText({t}, {.formatted = false})),
              "CODIGO\tNOME\tSALDO\tNASC\n"
              "1\tAna \"A\"; <b>& c d\t1234.56\t2001-04-03\n"
              "2\tBia\t\t\n");
    // Quoted, a cell keeps its tabs and line breaks inside its quotes.
    EXPECT_EQ(
        QString::fromUtf8(toText({t}, {.title = QString("T"), .quoted = true, .lineEnd = "\r\n"})),
        "T\r\n"
        "\"Código\"\t\"Nome\"\t\"Saldo\"\t\"Nascimento\"\r\n"
        "\"1\"\t\"Ana \"\"A\"\"; <b>&\tc\nd\"\t\"1.234,56\"\t\"03/04/2001\"\r\n"
        "\"2\"\t\"Bia\"\t\"\"\t\"\"\r\n");
}

TEST(TableWriters, SylkWritesNumbersAsNumbersAndQuotesTexts)
{
    // Splitting at the two-character line end leaves the single line break inside the customer's
    // name alone, so that cell stays in one piece.
    const QStringList linhas = QString::fromUtf8(toSylk(clientes(), "T;1")).split("\r\n");
    // The title takes row 1, the captions row 2 and the records start at row 3. Inside a text both
    // semicolons and quotes are doubled, so T;1 becomes T;;1. Dates go out as the text shown and
    // nulls as empty texts, while amounts are bare numbers with a decimal point. The last empty
    // piece shows that the closing E has its line end.
    EXPECT_THAT(linhas,
                ElementsAre("ID;PWXL;N;E", "C;Y1;X1;K\"T;;1\"", "C;Y2;X1;K\"Código\"",
                            "C;Y2;X2;K\"Nome\"", "C;Y2;X3;K\"Saldo\"", "C;Y2;X4;K\"Nascimento\"",
                            "C;Y3;X1;K1", "C;Y3;X2;K\"Ana \"\"A\"\";; <b>&\tc\nd\"",
                            "C;Y3;X3;K1234.56", "C;Y3;X4;K\"03/04/2001\"", "C;Y4;X1;K2",
                            "C;Y4;X2;K\"Bia\"", "C;Y4;X3;K\"\"", "C;Y4;X4;K\"\"", "E", ""));
}

TEST(TableWriters, SpreadsheetXmlTypesTheNumbersOfItsRecords)
{
    const QByteArray xml = toSpreadsheetXml({clientes()});
    // The slash and the brackets of the table's name are kept in this format, whereas the xls and
    // xlsx tests expect underscores.
    EXPECT_TRUE(xml.contains("<Worksheet ss:Name=\"Clientes/Ativos[1]\">"));
    // The type follows the value as well as the column: the amount of the first record is a
    // Number, but the null amount of the second is an empty String. Dates are Strings holding the
    // text shown.
    EXPECT_THAT(elementos(xml, "Data", "ss:Type"),
                ElementsAre("String=Código", "String=Nome", "String=Saldo", "String=Nascimento",
                            "Number=1", "String=" + kNomeDificil, "Number=1234.56",
                            "String=03/04/2001", "Number=2", "String=Bia", "String=", "String="));
}

TEST(TableWriters, XlsxGivesEachTableASheetWithTypedCells)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("c.xlsx");
    // Two tables with one name force the writer to tell their sheets apart.
    writeXlsx(arquivo, {clientes(), clientes()}, true);
    const QString dentro = pasta.filePath("c");
    // An xlsx file is a zip archive, so it is unpacked to look at the XML parts inside. Nothing
    // below can be read if this fails, hence the assertion.
    ASSERT_TRUE(DescompactarArquivo(arquivo, dentro, false, QString()));
    const QByteArray livro = testsupport::readFile(dentro + "/xl/workbook.xml");
    EXPECT_TRUE(livro.contains("name=\"Sheet1\"")) << livro.toStdString();
    // Slash and brackets become underscores, giving Clientes_Ativos_1_, and the second sheet gets
    // a 2 after it.
    EXPECT_TRUE(livro.contains("name=\"Clientes_Ativos_1_2\"")) << livro.toStdString();
    // Texts are kept once in a shared list that the cells refer to by index, so they are looked
    // for there and not in the sheet.
    const QByteArray textos = testsupport::readFile(dentro + "/xl/sharedStrings.xml");
    EXPECT_TRUE(textos.contains("Código") && textos.contains("Bia"));
    const QByteArray planilha = testsupport::readFile(dentro + "/xl/worksheets/sheet1.xml");
    EXPECT_TRUE(planilha.contains("<v>1234.56</v>"));
    // The serial counts days from the start of 1900: 1 January 2001 is 36892, and 3 April comes 92
    // days later, which gives 36984.
    EXPECT_TRUE(planilha.contains("<v>36984</v>")) << "the date as a serial day number";

    writeXlsx(arquivo, {clientes()}, false);
    // The file is written again under the same name but unpacked into another folder, so leftovers
    // of the first export cannot satisfy the check.
    const QString bruto = pasta.filePath("b");
    ASSERT_TRUE(DescompactarArquivo(arquivo, bruto, false, QString()));
    EXPECT_TRUE(testsupport::readFile(bruto + "/xl/sharedStrings.xml").contains("NASC"));

    const QString semPasta = pasta.filePath("nao/existe/c.xlsx");
    // A write that fails must throw, and the message must carry the path so that the user knows
    // which file it was. Returning normally counts as a failure.
    try {
        writeXlsx(semPasta, {clientes()}, true);
        ADD_FAILURE() << "a file in a missing folder was written";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().contains(semPasta)) << e.message().toStdString();
    }
}

// Band captions of a banded view over the column captions, in each format with a header.
TEST(TableWriters, SpanningCaptionsStandAboveTheColumnCaptionsOfFormattedExports)
{
    QTemporaryDir pasta;
    using Rows = std::vector<QStringList>;
    TableSnapshot t = clientes();
    // Each span is a caption, its first column and its number of columns: {"Valores", 2, 2} covers
    // SALDO and NASC. Both rows cover all four columns, with empty captions where a band has
    // nothing to say.
    t.spanRows = {{{"Cliente", 0, 2}, {"Valores", 2, 2}},
                  {{"", 0, 2}, {"", 2, 1}, {"Datas", 3, 1}}};

    const QString xls = pasta.filePath("b.xls");
    writeXls(xls, {t}, true);
    const testsupport::FreexlWorkbook lido = testsupport::readWithFreexl(xls);
    ASSERT_EQ(lido.error, 0);
    ASSERT_EQ(lido.sheets.size(), 1u);
    const Rows& linhas = lido.sheets[0].rows;
    // Two band rows, one caption row and two records.
    ASSERT_EQ(linhas.size(), 5u);
    // A caption stands in the first column of its span and the rest stay blank. The reader drops
    // blanks at the end of a row, so the fourth column is absent here, and so are the two null
    // values of the last record.
    EXPECT_EQ(linhas[0], (QStringList{"t:Cliente", "", "t:Valores"}));
    EXPECT_EQ(linhas[1], (QStringList{"", "", "", "t:Datas"}));
    EXPECT_EQ(linhas[2], (QStringList{"t:Código", "t:Nome", "t:Saldo", "t:Nascimento"}));
    EXPECT_EQ(linhas[4], (QStringList{"n:2", "t:Bia"}));

    // The text export keeps the blank columns: the tab after Valores stands for the second column
    // it spans. The first three lines are the two band rows and the captions.
    EXPECT_EQ(QString::fromUtf8(toText({t}, {})).section('\n', 0, 2),
              "Cliente\t\tValores\t\n\t\t\tDatas\nCódigo\tNome\tSaldo\tNascimento");
    // A colspan is written only for spans wider than one column, so the empty caption over SALDO
    // is a plain th.
    EXPECT_TRUE(QString::fromUtf8(toHtml({t}, "T", {}))
                    .contains("<thead><tr><th colspan=\"2\">Cliente</th><th colspan=\"2\">Valores"
                              "</th></tr><tr><th colspan=\"2\"></th><th></th><th>Datas</th></tr>"
                              "<tr><th>Código</th>"));

    // Unformatted exports are data: the field names alone head the columns.
    writeXls(xls, {t}, false);
    EXPECT_EQ(testsupport::readWithFreexl(xls).sheets.at(0).rows.at(0),
              (QStringList{"t:CODIGO", "t:NOME", "t:SALDO", "t:NASC"}));
    // Starting with CODIGO proves that no band row comes before the field names.
    EXPECT_TRUE(QString::fromUtf8(toText({t}, {.formatted = false})).startsWith("CODIGO\t"));

    const QString xlsx = pasta.filePath("b.xlsx");
    writeXlsx(xlsx, {t}, true);
    const QString dentro = pasta.filePath("bx");
    ASSERT_TRUE(DescompactarArquivo(xlsx, dentro, false, QString()));
    const QByteArray planilha = testsupport::readFile(dentro + "/xl/worksheets/sheet1.xml");
    // Spans turn into merged ranges: columns 0 and 1 of the first row are A1:B1. An empty caption
    // over two columns is merged as well, as A2:B2 below.
    EXPECT_TRUE(planilha.contains("<mergeCell ref=\"A1:B1\"/>")) << planilha.toStdString();
    EXPECT_TRUE(planilha.contains("<mergeCell ref=\"C1:D1\"/>"));
    EXPECT_TRUE(planilha.contains("<mergeCell ref=\"A2:B2\"/>"));
}

TEST(TableWriters, SaveFileWritesAllOrSaysWhy)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("a.txt");
    // An empty result means success; otherwise the result is the reason, so a caller has to look
    // at it because nothing is thrown here.
    EXPECT_EQ(saveFile(arquivo, "conteúdo"), "");
    EXPECT_EQ(testsupport::readFile(arquivo), "conteúdo");
    EXPECT_NE(saveFile(pasta.filePath("nao/existe/a.txt"), "x"), "");
    // A failed save must not create the missing folders on its way.
    EXPECT_FALSE(QDir(pasta.filePath("nao")).exists());
}
