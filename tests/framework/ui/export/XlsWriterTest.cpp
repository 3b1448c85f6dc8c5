// The Excel 97-2003 export, read back by libfreexl and python3-xlrd.

#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include "framework/library/Exception.h"
#include "framework/ui/export/TableWriters.h"
#include "tests/framework/ui/export/ExportTables.h"
#include "tests/support/xls/XlsReadBack.h"

using namespace zol;
using platform::FieldType;
using Rows = std::vector<QStringList>;
using exporttest::clientes;
using exporttest::kNomeDificil;

namespace {

// Writes .xls files into a temporary folder that each test gets anew and reads them back with
// independent readers, so the writer is not checked against itself. freexl gives the sheets, their
// names and their cells, each text starting with a letter for its kind: t for text, n for number,
// d for date, h for time. xlrd adds what freexl's rows do not show, namely bold, number formats
// and column widths. Failures are expected as exceptions that leave no file behind.
class XlsExport : public ::testing::Test {
protected:
    // A failed assertion in SetUp keeps the test body from running, so no test writes to an
    // unusable folder.
    void SetUp() override { ASSERT_TRUE(pasta.isValid()); }
    QTemporaryDir pasta;
};

}  // namespace

TEST_F(XlsExport, EachTableASheetWithItsHeaderTextsNumbersAndDates)
{
    const QString arquivo = pasta.filePath("c.xls");
    writeXls(arquivo, {clientes(), clientes()}, true);
    const testsupport::FreexlWorkbook lido = testsupport::readWithFreexl(arquivo);
    ASSERT_EQ(lido.error, 0);
    ASSERT_EQ(lido.sheets.size(), 2u);
    // The slash and brackets become underscores, and since sheet names must be unique in a
    // workbook the second gets " (2)".
    EXPECT_EQ(lido.sheets[0].name, "Clientes_Ativos_1_");
    EXPECT_EQ(lido.sheets[1].name, "Clientes_Ativos_1_ (2)");
    // The second record ends after Bia because its null amount and date leave no cells that the
    // reader returns.
    const Rows esperado{{"t:Código", "t:Nome", "t:Saldo", "t:Nascimento"},
                        {"n:1", "t:" + kNomeDificil, "n:1234.56", "d:2001-04-03"},
                        {"n:2", "t:Bia"}};
    EXPECT_EQ(lido.sheets[0].rows, esperado);
    EXPECT_EQ(lido.sheets[1].rows, esperado);

    const QJsonObject xlrd = testsupport::readWithXlrd(arquivo);
    ASSERT_FALSE(xlrd.contains("error")) << xlrd["error"].toString().toStdString();
    // Widths are in 1/256 of a character and leave two characters of room: "Código" gives 6 + 2 =
    // 8, "1.234,56" gives 8 + 2 = 10 and "03/04/2001" gives 10 + 2 = 12.
    const QJsonObject folha = xlrd["sheets"][0].toObject();
    const QJsonArray linhas = folha["rows"].toArray();
    // Rows and columns count from zero and row 0 is the header, so celula(1, 2) is the first
    // customer's SALDO.
    auto celula = [&](int l, int c) { return linhas[l].toArray()[c].toObject(); };
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(celula(0, c)["bold"].toBool()) << c;
    EXPECT_FALSE(celula(1, 1)["bold"].toBool());
    EXPECT_EQ(celula(1, 2)["format"].toString(), "#,##0.00");
    EXPECT_EQ(celula(1, 3)["format"].toString(), "dd/mm/yyyy");
    EXPECT_EQ(celula(1, 3)["value"].toString(), "2001-04-03 00:00:00");
    // As wide as the longest text, never narrower than eight characters.
    EXPECT_EQ(folha["widths"].toObject(), (QJsonObject{{"0", 8 * 256},
                                                       {"1", (kNomeDificil.size() + 2) * 256},
                                                       {"2", 10 * 256},
                                                       {"3", 12 * 256}}));

    // Unformatted: field names, raw values, dates in ISO order.
    writeXls(arquivo, {clientes()}, false);
    const QJsonArray brutas = testsupport::readWithXlrd(arquivo)["sheets"][0]["rows"].toArray();
    EXPECT_EQ(brutas[0].toArray()[0].toObject()["value"].toString(), "CODIGO");
    // Raw amounts lose their thousands format, but a date still needs one, or it would show as a
    // bare day number.
    EXPECT_EQ(brutas[1].toArray()[2].toObject()["format"].toString(), "General");
    EXPECT_EQ(brutas[1].toArray()[3].toObject()["format"].toString(), "yyyy-mm-dd");
}

TEST_F(XlsExport, TimesDateTimesAndDatesASpreadsheetCannotHold)
{
    TableSnapshot t;
    t.name = QStringLiteral("Agenda");
    t.columns = {{"QUANDO", "Quando", FieldType::DateTime},
                 {"HORA", "Hora", FieldType::Time},
                 {"FUNDACAO", "Fundação", FieldType::Date},
                 {"ATIVO", "Ativo", FieldType::Boolean}};
    // The time is carried on 30 December 1899, day zero of the serial dates, so only the fraction
    // of a day is left and it reads back as a time. The date in 1850 lies before the first serial
    // day and is written as the text shown; the boolean goes out as its text too.
    t.rows = {{{"06/05/2024 10:20:30", "07:08:09", "01/01/1850", "Sim"},
               {QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)),
                QDateTime(QDate(1899, 12, 30), QTime(7, 8, 9)), QDate(1850, 1, 1), true}}};
    const QString arquivo = pasta.filePath("agenda.xls");
    writeXls(arquivo, {t}, true);
    const testsupport::FreexlWorkbook lido = testsupport::readWithFreexl(arquivo);
    ASSERT_EQ(lido.error, 0);
    EXPECT_EQ(lido.sheets.at(0).rows.at(1),
              (QStringList{"d:2024-05-06 10:20:30", "h:07:08:09", "t:01/01/1850", "t:Sim"}));
}

TEST_F(XlsExport, RecordsBeyondASheetGoOnInAnotherWithTheHeader)
{
    TableSnapshot t;
    t.name = QStringLiteral("Grande");
    t.columns = {{"N", "Número", FieldType::Integer}};
    // 70000 records exceed the 65536 rows a sheet of this format can hold.
    for (int i = 0; i < 70000; ++i)
        t.rows.push_back({{QString::number(i)}, {QVariant(i)}});
    const QString arquivo = pasta.filePath("grande.xls");
    writeXls(arquivo, {t}, true);
    const testsupport::FreexlWorkbook lido = testsupport::readWithFreexl(arquivo);
    ASSERT_EQ(lido.error, 0);
    ASSERT_EQ(lido.sheets.size(), 2u);
    EXPECT_EQ(lido.sheets[0].name, "Grande");
    EXPECT_EQ(lido.sheets[1].name, "Grande (2)");
    // The header takes one of the 65536 rows, so the first sheet ends with the 65535th record,
    // numbered 65534.
    ASSERT_EQ(lido.sheets[0].rows.size(), 65536u);
    EXPECT_EQ(lido.sheets[0].rows.back(), QStringList{"n:65534"});
    // The remaining 4465 records plus a repeated header make 4466 rows.
    ASSERT_EQ(lido.sheets[1].rows.size(), 70000u - 65535u + 1u);
    EXPECT_EQ(lido.sheets[1].rows[0], QStringList{"t:Número"});
    EXPECT_EQ(lido.sheets[1].rows[1], QStringList{"n:65535"});
    EXPECT_EQ(lido.sheets[1].rows.back(), QStringList{"n:69999"});
}

TEST_F(XlsExport, WhatCannotBeWrittenSaysWhyAndLeavesNoFile)
{
    TableSnapshot larga;
    larga.name = QStringLiteral("Larga");
    // One column more than the 256 a sheet of this format has; unlike records, columns do not go
    // on in another sheet.
    for (int c = 0; c < 257; ++c)
        larga.columns.push_back({QString("C%1").arg(c), QString("C%1").arg(c), FieldType::String});
    struct Caso {
        QString arquivo;
        std::vector<TableSnapshot> tabelas;
        QString motivo;
    };
    // The first case fails because of its content, in a folder that exists, and its message points
    // to the other format. The second fails because of its path, which the message must name.
    const Caso casos[] = {
        {pasta.filePath("larga.xls"), {larga}, "exporte em .xlsx"},
        {pasta.filePath("nao/existe/c.xls"), {clientes()}, pasta.filePath("nao/existe/c.xls")},
    };
    for (const Caso& caso : casos) {
        try {
            writeXls(caso.arquivo, caso.tabelas, true);
            ADD_FAILURE() << "written: " << caso.arquivo.toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(caso.motivo)) << e.message().toStdString();
        }
        // Checked after the exception, so a file that was begun and then abandoned would be
        // noticed.
        EXPECT_FALSE(QFileInfo::exists(caso.arquivo));
    }
}
