// The record grid over a real table: colours, the hint, read-only columns from the
// dictionary, moving to a cell, the export and the search window.

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/data/DS.h"
#include "framework/library/Globals.h"
#include "framework/library/Style.h"
#include "framework/ui/dataaware/TBComboBox.h"
#include "framework/ui/dataaware/TBGrid.h"
#include "framework/ui/dataaware/TBGridExport.h"
#include "framework/ui/dataaware/TBGridImport.h"
#include "framework/ui/dataaware/TBGridPesquisa.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/shell/Shell.h"
#include "tests/support/RecordingStandardDialogs.h"
#include "tests/support/framework/ui/TBFixture.h"

using namespace zol;
using tbtest::TBTest;

namespace {

// Stands in for the shell while the object lives, so an export that opens its result only leaves
// the path here and starts no program. The installation is the last member: it is made after the
// list exists and is destroyed before it.
class ShellGravado : public platform::Shell {
public:
    bool openUrl(const QUrl& url) override
    {
        // The URL is reduced to a plain local path, which the tests compare directly with paths
        // inside their temporary folder.
        abertos << url.toLocalFile();
        return true;
    }
    QStringList abertos;

private:
    platform::Hook<platform::Shell*>::Installation instalado_ = platform::shellHook().install(this);
};

// What the user does in the search window once it shows: runs `acao` on it.
void naJanela(std::function<void(TFMTBGridPesquisa&)> acao)
{
    // The zero timer fires when events are next processed, which for a modal window is inside its
    // own loop. So this has to be called before the window is opened. The action is captured by
    // value because this function has returned by then, and it is skipped when no window exists at
    // that moment.
    QTimer::singleShot(0, [acao] {
        if (FMTBGridPesquisa)
            acao(*FMTBGridPesquisa);
    });
}

// Three products of one company, read in code order, so record number, code and grid row stay in
// step: product 3, "Arruela", is recNo 3 and row index 2. The tests rely on that match.
class Grid : public TBTest {
protected:
    void SetUp() override
    {
        TBTest::SetUp();
        insere("TFAMILIA", "COD_EMPRESA, CODIGO, NOME", {"1|10|'Fixadores'"});
        insere("TPRODUTO",
               "COD_EMPRESA, CODIGO, DESCRICAO, ATIVO, COD_FAMILIA, NOME_FAMILIA, CUSTO",
               {"1|1|'Parafuso'|'1'|10|'Fixadores'|1.5", "1|2|'Porca'|'0'|10|'Fixadores'|0.25",
                "1|3|'Arruela'|'1'|10|'Fixadores'|0.1"});
        produtos = tabela("TPRODUTO");
        produtos->setIndexFieldNames("COD_EMPRESA;CODIGO");
        produtos->open();
        ds.setDataSet(produtos.get());
        // Each entry holds field, width and title, parted by tabs. The "~" marks a break in the
        // title, and the tests below show it treated differently by each reader: a line break in
        // the header, a space in the exports and the search window, nothing at all in the imported
        // data grid.
        grid.setSelected({"CODIGO\t6\tCódigo", "DESCRICAO\t30\tDescrição~do produto",
                          "ATIVO\t5\tAtivo", "NOME_FAMILIA\t20\tFamília", "CUSTO\t10\tCusto"});
        grid.setDataSource(&ds);
    }
    void TearDown() override
    {
        // Detached from the outside in: the grid and the data source are members that outlive the
        // table freed here, so neither may still point to it. The colour is a global that one of
        // the tests changes, so it is put back for the next one.
        grid.setDataSource(nullptr);
        ds.setDataSet(nullptr);
        produtos.reset();
        XCorJanelaEstilo = -1;
        TBTest::TearDown();
    }
    bool editavel(const QString& campo) const
    {
        // Asks the model rather than the view. The answer depends on the column and on the
        // dataset's state at the moment of the call, so a test must put the dataset in the state
        // it means first.
        const int c = grid.colunaDoCampo(campo);
        return grid.modelo().flags(grid.modelo().index(0, c)).testFlag(Qt::ItemIsEditable);
    }

    std::unique_ptr<TTB> produtos;
    TDS ds;
    TTBGrid grid;
};

TEST_F(Grid, ColoursOfEachAppearance)
{
    EXPECT_EQ(grid._Aparencia(), TAAzul);
    EXPECT_EQ(grid.Color(), 0xFFFFFF);
    EXPECT_EQ(grid.TitleColor(), 14408667);
    EXPECT_EQ(grid.FooterColor(), 0xC08000);
    EXPECT_EQ(grid.AlternatingRowColor(), 13619151) << "the style gave no window colour";

    // The global is set before the appearance is changed. The alternate rows must then show it
    // both in the property and in the palette the view paints with, while the base colour stays
    // white.
    XCorJanelaEstilo = 0x00EEDDCC;
    grid.set_Aparencia(TAClassico);
    EXPECT_EQ(grid.TitleColor(), clBtnFace);
    EXPECT_EQ(grid.AlternatingRowColor(), 0x00EEDDCC);
    EXPECT_EQ(grid.palette().color(QPalette::AlternateBase), toQColor(0x00EEDDCC));
    EXPECT_EQ(grid.palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(Grid, LoadingNormalisesTheHintOnce)
{
    // The carriage return and the line feed each become one space, hence the two spaces in the
    // expected text. The Ctrl+F text follows after a "\r", and a second load must neither add it
    // again nor alter the rest.
    grid.setHint("Produtos\r\ndo estoque");
    grid.setOptions(grid.options() | TTBGrid::dgRowSelect | TTBGrid::dgAlwaysShowEditor);
    grid.Loaded();
    const QString esperado = "PRODUTOS  DO ESTOQUE\r" + TTBGrid::textoCtrlF();
    EXPECT_EQ(grid.Hint(), esperado);
    grid.Loaded();
    EXPECT_EQ(grid.Hint(), esperado) << "saved and loaded again";
    EXPECT_TRUE(grid.options().testFlag(TTBGrid::dgAlwaysShowSelection));
    EXPECT_FALSE(grid.options().testFlag(TTBGrid::dgAlwaysShowEditor));
    EXPECT_EQ(grid.PaddingStyle(), TTBGrid::pcsPlain);

    // With no hint of its own the grid shows the Ctrl+F text alone, without the leading "\r".
    TTBGrid vazio;
    vazio.Loaded();
    EXPECT_EQ(vazio.Hint(), TTBGrid::textoCtrlF());
}

TEST_F(Grid, LookedUpAndReadOnlyFieldsGiveReadOnlyColumns)
{
    // The dataset is put in edit state first. The framework's data source does not start an edit
    // by itself, so in browse state every column would look read-only and the checks below would
    // prove nothing.
    produtos->edit();
    EXPECT_TRUE(editavel("DESCRICAO"));
    EXPECT_FALSE(editavel("NOME_FAMILIA"))
        << "a lookup field, though not read-only in the dictionary";
    EXPECT_FALSE(editavel("CUSTO"));
    EXPECT_EQ(grid.modelo().headerData(1, Qt::Horizontal).toString(), "Descrição\ndo produto");
    produtos->cancel();

    // The same field name, CUSTO, is read-only over the framework's table above. Here it belongs
    // to a plain in-memory dataset, and the cell is editable without a call to edit().
    platform::ClientDataSet memoria;
    memoria.fieldDefs().add("CUSTO", platform::FieldType::Float);
    memoria.createDataSet();
    memoria.appendRecord({2.5});
    platform::DataSource outra(&memoria);
    TTBGrid solto;
    solto.setSelected({"CUSTO\t10\tCusto"});
    solto.setDataSource(&outra);
    EXPECT_TRUE(solto.modelo().flags(solto.modelo().index(0, 0)).testFlag(Qt::ItemIsEditable))
        << "only a framework table is looked up in the dictionary";
}

TEST_F(Grid, FocoCelulaAndTotalLinhas)
{
    EXPECT_EQ(grid.TotalLinhas(), 3);
    grid.FocoCelula("", 0);
    EXPECT_EQ(produtos->recNo(), 1);
    grid.FocoCelula("CUSTO", 3);
    EXPECT_EQ(produtos->recNo(), 3);
    EXPECT_EQ(grid.currentIndex().column(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    grid.FocoCelula("", 4);
    grid.FocoCelula("PRECO", 0);
    EXPECT_EQ(mensagens(),
              QStringList({"Linha \"4\" não encontrada.", "Coluna \"PRECO\" não encontrada."}));
    EXPECT_EQ(produtos->recNo(), 3);

    // A closed table counts as no lines instead of raising an error.
    produtos->close();
    EXPECT_EQ(grid.TotalLinhas(), 0);
}

TEST_F(Grid, EntryGivesTheDataSourceTheGridsAutomaticEditing)
{
    EXPECT_FALSE(editavel("DESCRICAO")) << "the framework's data source does not edit by itself";
    // Starts from the last record, the one place where the down key could append. Without
    // automatic editing the key leaves the dataset browsing.
    grid.FocoCelula("", 3);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(produtos->state(), platform::DataSetState::Browse);

    // The setting reaches the data source when the grid is entered, so it is set before the entry.
    grid._AutoEdit = true;
    tbtest::entra(grid);
    EXPECT_TRUE(ds.autoEdit());
    EXPECT_TRUE(editavel("DESCRICAO"));
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(produtos->state(), platform::DataSetState::Insert) << "down on the last row appends";
    // Drops the appended record, so no insert is pending when the fixture takes the table away.
    produtos->cancel();
}

TEST_F(Grid, ExportWritesTheChosenFormat)
{
    QTemporaryDir pasta;
    testsupport::RecordingStandardDialogs dialogos;
    ShellGravado shell;
    // The answer is queued before the key is pressed, because the save dialog is asked for while
    // the key is handled. Filter 3 is the text format, and its extension is added to the bare name
    // "produtos".
    dialogos.chooseSaveFile(pasta.filePath("produtos"), 3);
    QTest::keyClick(&grid, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(shell.abertos, QStringList({pasta.filePath("produtos.txt")}));
    QFile texto(shell.abertos.first());
    ASSERT_TRUE(texto.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(texto.readAll()).split("\r\n");
    EXPECT_TRUE(linhas.value(0).startsWith("Data/Hora : ")) << linhas.value(0).toStdString();
    // The first line is the time stamp, the second the titles, and the records start at the third.
    // Values are quoted and parted by tabs, and the title's "~" has become a space.
    EXPECT_EQ(linhas.value(1),
              "\"Código\"\t\"Descrição do produto\"\t\"Ativo\"\t\"Família\"\t\"Custo\"");
    EXPECT_TRUE(linhas.value(2).startsWith("\"1\"\t\"Parafuso\"\t\"1\"\t\"Fixadores\""))
        << linhas.value(2).toStdString();
    ASSERT_EQ(dialogos.saveRequests.size(), 1);
    EXPECT_EQ(dialogos.saveRequests[0].filters.size(), 4);

    dialogos.chooseSaveFile(pasta.filePath("planilha.slk"), 1);
    grid.ExportGridData();
    QFile sylk(pasta.filePath("planilha.slk"));
    ASSERT_TRUE(sylk.open(QIODevice::ReadOnly)) << "a name that holds the extension keeps it";
    const QString conteudo = QString::fromUtf8(sylk.readAll());
    EXPECT_TRUE(conteudo.startsWith("ID;PWXL;N;E\r\n"));
    // In SYLK, Y is the row and X the column, both from 1. Row 3 is the first record, after the
    // same two leading lines as in the text file. The code stands bare and the description in
    // quotes.
    EXPECT_TRUE(conteudo.contains("C;Y3;X1;K1\r\n")) << "numbers as numbers";
    EXPECT_TRUE(conteudo.contains("C;Y3;X2;K\"Parafuso\"\r\n"));

    // No answer is queued this time, so the dialog comes back cancelled. The count of opened files
    // stays at two, the text file and the sheet.
    grid.ExportGridData();  // cancelled
    EXPECT_EQ(shell.abertos.size(), 2);

    // The folder does not exist, so the file cannot be created. That exactly one message is there
    // also shows that the exports before it, and the cancelled one, reported nothing.
    dialogos.chooseSaveFile(pasta.filePath("nao/existe/dados"), 4);
    grid.ExportGridData();
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().first().startsWith("Erro ao Exportar Dados\r\r"))
        << mensagens().first().toStdString();

    // Two further refusals, a closed table and a grid without a data source, each with its own
    // text. The list is read from its second entry on because the first is the failed export
    // above.
    produtos->close();
    grid.ExportGridData();
    TTBGrid semFonte;
    semFonte.ExportGridData();
    EXPECT_EQ(mensagens().mid(1), QStringList({"TTBGrid Error : Inactive Table!",
                                               "TTBGrid Error : Grid sem DataSource!"}));
}

// Calls the exporter straight on a model, with no grid and no dialog. The amount goes in as text
// with a decimal comma, "-1234,56", and must come out as K-1234.56: with a point and without
// quotes, since quotes would make the cell text.
TEST(GridExport, SylkWritesAnAmountAsItsValue)
{
    platform::DataSet contas(QStringLiteral("contas"));
    contas.fieldDefs().add(QStringLiteral("SALDO"), platform::FieldType::Currency);
    contas.open();
    contas.append();
    contas.fieldByName(QStringLiteral("SALDO")).setAsString(QStringLiteral("-1234,56"));
    contas.post();
    platform::DataSource fonte(&contas);
    DataSetTableModel modelo;
    modelo.setDataSource(&fonte);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("contas.slk");
    exportaGrade(modelo, TFormatoExportacaoGrade::Sylk, arquivo, QStringLiteral("Contas"));
    QFile sylk(arquivo);
    ASSERT_TRUE(sylk.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sylk.readAll().contains("C;Y3;X1;K-1234.56\r\n"));
}

TEST_F(Grid, SearchWindowKeepsTheChosenRecordOnlyWithOK)
{
    // Row 2 is the third record, so the table really moves before the cancel takes it back to the
    // first.
    naJanela([](TFMTBGridPesquisa& j) {
        j.tvGrid()->focusRow(2);
        j.botaoCancelar->click();
    });
    // The key press returns only after the window has closed, which is why the user's part is
    // arranged beforehand.
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(produtos->recNo(), 1) << "cancelled: back to the record before";
    EXPECT_EQ(FMTBGridPesquisa, nullptr);

    naJanela([](TFMTBGridPesquisa& j) {
        // The incremental search works on the focused column, so the description is focused first.
        // "arr" then finds "Arruela" without regard to case.
        j.tvGrid()->setFocusedColumn(j.tvGrid()->column(1));
        EXPECT_TRUE(j.PesquisaIncremental("arr"));
        j.botaoOK->click();
    });
    grid.PesquisaGrid();
    EXPECT_EQ(produtos->fieldByName("DESCRICAO").asString(), "Arruela");

    EXPECT_FALSE(ds.autoEdit()) << "the grid's setting came back";
    produtos->edit();
    bool abriu = false;
    // The window must not open while a record is being edited. Should it open after all, the
    // action closes it, so the test fails instead of waiting for ever.
    naJanela([&](TFMTBGridPesquisa& j) {
        abriu = true;
        j.reject();
    });
    grid.PesquisaGrid();
    // Lets the pending timer fire while no window exists. Left in the queue, it would still hold a
    // reference to the local flag after the test had ended.
    QApplication::processEvents();
    EXPECT_FALSE(abriu);
    EXPECT_EQ(mensagens(), QStringList({"Não é possivel pesquisar em inserção/edição"}));
    produtos->cancel();
}

TEST_F(Grid, SearchWindowColumnsFollowTheGridsControlTypes)
{
    QWidget formulario;
    auto* layout = new QVBoxLayout(&formulario);
    auto* combo = new TTBComboBox;
    combo->setObjectName("cbFamilia");
    // Each item is the text shown and, after the tab, the value stored. The search window uses
    // these pairs to show the family's name for its code.
    combo->setItems({"Fixadores\t10", "Ferragens\t20"});
    // The control types name the combo only by its object name, so grid and combo are put on the
    // same form, where it can be found.
    grid.setParent(&formulario);
    layout->addWidget(combo);
    layout->addWidget(&grid);
    // Field, kind of control and its parameters, parted by semicolons. For a check box these are
    // the checked and unchecked values, for a custom editor the name of the control. The empty
    // entry and the unknown field add no column: four are still expected.
    grid.ControlType = {"ATIVO;CheckBox;1;0", "COD_FAMILIA;CustomEdit;cbFamilia", "",
                        "NAO_EXISTE;CheckBox;S;N"};
    grid.setSelected({"CODIGO\t6\tCódigo", "DESCRICAO\t30\tDescrição~do produto", "ATIVO\t5\tAtivo",
                      "COD_FAMILIA\t8\tFamília"});

    TFMTBGridPesquisa janela;
    janela.setDataSource(&ds);
    janela.CarregaDados(grid);
    GridTableView& v = *janela.tvGrid();
    EXPECT_EQ(janela.windowTitle(), "Pesquisa de Grade");
    ASSERT_EQ(v.columnCount(), 4);
    EXPECT_EQ(v.column(1)->Caption, "Descrição do produto");
    EXPECT_FALSE(v.column(0)->HasEditor);
    EXPECT_EQ(v.column(2)->Editor, GridEditorKind::CheckBox);
    // The second product has ATIVO '0', the unchecked value, shown as "Não". The first product's
    // family code 10 is shown as "Fixadores", the text paired with it in the combo.
    EXPECT_EQ(v.cellText(1, v.column(2)), "Não");
    EXPECT_EQ(v.column(3)->Editor, GridEditorKind::ImageComboBox);
    EXPECT_EQ(v.cellText(0, v.column(3)), "Fixadores");
    EXPECT_FALSE(v.options().editing);
    EXPECT_FALSE(v.options().inserting);

    // The window's export is the data grid's, in its own formats.
    QTemporaryDir pasta;
    testsupport::RecordingStandardDialogs dialogos;
    ShellGravado shell;
    dialogos.chooseSaveFile(pasta.filePath("grade.html"), 0);
    janela.botaoExportar->click();
    ASSERT_EQ(dialogos.saveRequests.size(), 1);
    // The record grid's own export offers four filters, so five or more show that the other
    // exporter was used.
    EXPECT_GE(dialogos.saveRequests[0].filters.size(), 5);
    EXPECT_EQ(shell.abertos.size(), 1);

    // An item without a tab gives no stored value to match, so the column falls back to plain
    // text.
    combo->setItems({"Só descrição"});
    TFMTBGridPesquisa outra;
    outra.setDataSource(&ds);
    outra.CarregaDados(grid);
    EXPECT_EQ(outra.tvGrid()->column(3)->Editor, GridEditorKind::Text) << "items without values";
    outra.CarregaDados(grid);
    EXPECT_EQ(outra.tvGrid()->columnCount(), 4) << "loading again replaces the columns";

    janela.resize(700, 300);
    janela.show();
    janela.AplicaBestFit();
    tbtest::salvaImagem(janela, "tb_grid_pesquisa");
    formulario.resize(700, 200);
    formulario.show();
    tbtest::salvaImagem(formulario, "tb_grid");
    // The grid is a member of the fixture. Left as a child of the local form, it would be deleted
    // along with it.
    grid.setParent(nullptr);
}

}  // namespace

TEST_F(Grid, TheDataGridImportsTheRecordGridsColumnsAndWritesTheDictionaryUpdates)
{
    // The object name matters here: it becomes part of the name of the file that is written,
    // updatewwDBGrid1.txt.
    grid.setObjectName("wwDBGrid1");
    grid.resize(800, 300);
    TQEPcxGrid grade;
    grade.setObjectName("cxGrid1");
    GridTableView* v = grade.addView("cxGrid1DBTableView1");
    QTemporaryDir pasta;
    ShellGravado shell;
    const QString arquivo = ImportarGrid(grade, grid, pasta.path());

    EXPECT_EQ(v->dataSource(), &ds);
    ASSERT_EQ(v->columnCount(), 5);
    // The columns must come in the order in which the grid selected them. Each is named after the
    // data grid plus the field, such as cxGrid1CODIGO, and takes over the width from the record
    // grid.
    const char* campos[] = {"CODIGO", "DESCRICAO", "ATIVO", "NOME_FAMILIA", "CUSTO"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(v->columnsInDisplayOrder()[std::size_t(i)]->FieldName, campos[i]);
        EXPECT_EQ(v->column(i)->Name, QString("cxGrid1") + campos[i]);
        EXPECT_EQ(v->column(i)->Width, grid.columnWidth(grid.colunaDoCampo(campos[i])));
    }
    EXPECT_EQ(v->columnByField("DESCRICAO")->Caption, "Descriçãodo produto");

    EXPECT_EQ(arquivo, pasta.filePath("updatewwDBGrid1.txt"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // One heading comment and one update for each of the five columns. The line break at the end
    // of the file is not counted, as empty parts are skipped.
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_EQ(linhas[0],
              "--rodar update no alias do QEP 5 para mudar display conforme grid importado");
    EXPECT_EQ(linhas[1],
              "Update satrib set DISCRIMINACAO = 'Código' where arquivo = "
              "'TPRODUTO'and nome = 'CODIGO';");
    EXPECT_EQ(shell.abertos, QStringList{arquivo});
}
