// The banded view over a framework table, on each engine: bands from a screen's set-up, the
// dictionary's work on its columns, columns and bands moved by the user, saved views, export
// with the band headers, and the fixed band that stays while the rest scrolls.

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/QEPConnection.h"
#include "framework/library/Globals.h"
#include "framework/ui/grid/GridBandHeader.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "tests/support/framework/TableFixture.h"
#include "tests/support/widgets/WindowLayout.h"

using namespace zol;
using tabletest::TableTest;
using testing::ElementsAre;

namespace {

// Tests the banded view on live tables: column set-up, moves by mouse, the fixed part, saved views
// and HTML export. SetUp fills cities and customers and opens one customer table; abre() then
// builds a screen whose plain and banded views share that table's data source. The tests change
// columns and bands and read the outcome back with campos() and legendas(), which report what is
// visible in display order. Screens live in telas and must go before the table and the base
// fixture do. The bodies are parameterised and run per table engine through the last line.
class GridBanded : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // Emptied so that rows left by an earlier test do not reach this one.
        execute("DELETE FROM TINI");
        for (const char* linha : {"1, 'Recife', 'PE'", "2, 'Natal', 'RN'"})
            execute(
                QStringLiteral("INSERT INTO TCIDADE (CODIGO, NOME, UF) VALUES (%1)").arg(linha));
        // Ana and Caio share city 1 and Bia has city 2, so grouping by COD_CIDADE gives two
        // groups.
        for (const char* linha : {"1, 'Ana', 1", "2, 'Bia', 2", "3, 'Caio', 1"})
            execute(
                QStringLiteral(
                    "INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME, COD_CIDADE) VALUES (1, %1)")
                    .arg(linha));
        // These are globals, so they outlast the test; TearDown sets company and user back to 0.
        XConexao = &conexao();
        XCodEmpresa = 1;
        XCodUsuario = 7;
        clientes = tabela("TCLIENTE", "TBClientes");
        clientes->_TabelaVaziaPrimeiraExecucao = false;
        clientes->open();
        fonte.setDataSet(clientes.get());
    }
    void TearDown() override
    {
        // The screens go first: their views still point at fonte and its table, and the base's
        // TearDown has yet to run.
        telas.clear();
        XCodEmpresa = 0;
        XCodUsuario = 0;
        TableTest::TearDown();
    }

    // A screen as its set-up lays it out: a plain view and a banded one over the customers,
    // the banded one with a fixed band "Cliente" (CODIGO, NOME) and a band "Local" holding
    // a nested band "Cidade" (COD_CIDADE).
    struct Tela {
        QWidget form;
        // The grid is a child of form, which deletes it. The pointers here only refer to it and
        // its views.
        TQEPcxGrid* grid = nullptr;
        GridTableView* plana = nullptr;
        GridBandedTableView* bandada = nullptr;
        // Band indexes as addBand() returned them, -1 until the bands exist.
        int cliente = -1, local = -1, cidade = -1;
    };
    // The reference stays good when more screens are opened, because telas holds pointers and
    // growing it does not move the screens. It ends with telas.clear().
    Tela& abre()
    {
        auto t = std::make_unique<Tela>();
        t->form.setObjectName("FMClientes");
        t->form.resize(520, 300);
        auto* layout = new QVBoxLayout(&t->form);
        t->grid = new TQEPcxGrid(&t->form);
        layout->addWidget(t->grid);
        t->grid->setObjectName("cxGrid1");
        // The names are the same on each call, so a second abre() stands for the same screen
        // opened again and can load a view the first one saved.
        t->grid->_NomeFormINI = "TFMClientes";
        t->bandada = t->grid->addBandedView("cxGrid1BandedTableView1");
        t->plana = t->grid->addView("cxGrid1DBTableView1");
        for (GridTableView* v : {static_cast<GridTableView*>(t->bandada), t->plana}) {
            v->setDataSource(&fonte);
            for (const char* campo : {"CODIGO", "NOME", "COD_CIDADE"})
                v->addColumn(QString::fromLatin1(campo));
        }
        GridBandedTableView& b = *t->bandada;
        t->cliente = b.addBand("Cliente");
        b.band(t->cliente).Fixed = GridBandFixedKind::Left;
        t->local = b.addBand("Local");
        // "Local" gets no column of its own: what it shows comes from this nested band, so hiding
        // or widening "Local" has to work through "Cidade".
        t->cidade = b.addBand("Cidade", t->local);
        b.setColumnBand(b.columnByField("CODIGO"), t->cliente);
        b.setColumnBand(b.columnByField("NOME"), t->cliente);
        b.setColumnBand(b.columnByField("COD_CIDADE"), t->cidade);
        // Called once views, columns and bands are in place, so the grid finishes its set-up on
        // the complete layout.
        t->grid->Loaded();
        telas.push_back(std::move(t));
        // t was moved into telas on the line above and is null now, so the screen is taken from
        // there.
        return *telas.back();
    }

    // The field names of the visible columns from left to right. indexOf() gives the column's
    // place in the model, which stays the same when the column is moved on screen.
    static QStringList campos(GridTableView& v)
    {
        QStringList nomes;
        for (GridColumn* c : v.columnsInDisplayOrder())
            if (!v.tableView()->isColumnHidden(v.indexOf(c)))
                nomes << c->FieldName;
        return nomes;
    }
    // One text per header row, each span written as caption*columns. A band over two columns
    // beside one over a single column reads "Cliente*2 | Local*1"; a span with no band at that
    // depth has an empty caption, as in "*2".
    static QStringList legendas(const GridBandedTableView& v)
    {
        QStringList linhas;
        std::vector<GridColumn*> colunas;
        for (GridColumn* c : const_cast<GridBandedTableView&>(v).columnsInDisplayOrder())
            if (!v.tableView()->isColumnHidden(v.indexOf(c)))
                colunas.push_back(c);
        for (const auto& spans : v.bandHeaderRows(colunas)) {
            QStringList linha;
            for (const auto& s : spans)
                linha << s.caption + "*" + QString::number(s.columnCount);
            linhas << linha.join(" | ");
        }
        return linhas;
    }
    static void mouse(QWidget* w, QEvent::Type tipo, const QPoint& p)
    {
        // The held buttons differ from the button that caused the event: on release the left
        // button is no longer down, during a press or move it is.
        const Qt::MouseButtons botoes =
            tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(tipo, p, w->mapToGlobal(p), Qt::LeftButton, botoes, Qt::NoModifier);
        // Sent directly and not queued, so the widget has handled the event when this returns.
        QApplication::sendEvent(w, &e);
    }

    std::unique_ptr<TTB> clientes;
    platform::DataSource fonte;
    // Declared after clientes and fonte, so it is destroyed before them even if TearDown did not
    // clear it.
    std::vector<std::unique_ptr<Tela>> telas;
};

}  // namespace

TEST_P(GridBanded, ItsColumnsGetWhatTheDictionaryGivesAPlainViewsAndSitUnderTheirBands)
{
    Tela& t = abre();
    for (const char* campo : {"CODIGO", "NOME", "COD_CIDADE"}) {
        SCOPED_TRACE(campo);
        GridColumn* b = t.bandada->columnByField(campo);
        GridColumn* p = t.plana->columnByField(campo);
        // Each view is asked for its own index, since the same field need not sit at the same
        // place in both.
        const int ib = t.bandada->indexOf(b), ip = t.plana->indexOf(p);
        EXPECT_EQ(t.bandada->model().headerData(ib, Qt::Horizontal),
                  t.plana->model().headerData(ip, Qt::Horizontal));
        EXPECT_EQ(b->HasEditor, p->HasEditor);
        EXPECT_EQ(b->Editor, p->Editor);
        EXPECT_EQ(b->HeaderHint, p->HeaderHint);
    }
    EXPECT_THAT(campos(*t.bandada), ElementsAre("CODIGO", "NOME", "COD_CIDADE"));
    // "Cliente" has no nested band, so its two columns show an empty span on the second row.
    EXPECT_THAT(legendas(*t.bandada), ElementsAre("Cliente*2 | Local*1", "*2 | Cidade*1"));

    // A column the screen makes in code joins the first band, beside its columns.
    GridColumn* novo = t.grid->CriaCampo("COD_EMPRESA", true, 0, true);
    ASSERT_NE(novo, nullptr);
    EXPECT_EQ(novo->BandIndex, t.cliente);
    // The new column ends the fixed band, ahead of the scrolling COD_CIDADE, and does not go to
    // the end of the view.
    EXPECT_THAT(campos(*t.bandada), ElementsAre("CODIGO", "NOME", "COD_EMPRESA", "COD_CIDADE"));

    // Selection and the values of the selected records, as on the plain view.
    t.bandada->options().multiSelect = true;
    // The option takes effect through this call, which must come before selectAll() for more than
    // one record to be selected.
    t.bandada->applyOptions();
    t.bandada->selectAll();
    EXPECT_EQ(t.grid->SelectedRecordCount(), 3);
    // Counts from 0 within the selection: Ana, Bia, Caio, so 1 is Bia.
    EXPECT_EQ(t.grid->GetValueField(1, "NOME").toString(), "Bia");
}

TEST_P(GridBanded, TheUserMovesColumnsBetweenBandsMovesAndHidesBands)
{
    Tela& t = abre();
    GridBandedTableView& v = *t.bandada;
    t.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.form));

    // NOME dragged after COD_CIDADE joins the band "Cidade".
    QHeaderView* header = v.tableView()->horizontalHeader();
    const int nome = v.indexOf(v.columnByField("NOME"));
    const QPoint sobre(header->sectionViewportPosition(nome) + 5, header->height() / 2);
    mouse(header->viewport(), QEvent::MouseButtonPress, sobre);
    // Stands in for the drag itself, to the last place. The press and release around it mark the
    // move as the user's; a move made by the view must not change a band.
    header->moveSection(header->visualIndex(nome), header->count() - 1);
    mouse(header->viewport(), QEvent::MouseButtonRelease, sobre);
    // Runs the event loop briefly, so that work the release left queued is done before the band is
    // read.
    QTest::qWait(1);
    EXPECT_EQ(v.columnByField("NOME")->BandIndex, t.cidade);
    EXPECT_THAT(campos(v), ElementsAre("CODIGO", "COD_CIDADE", "NOME"));

    // Moves the view makes itself keep every column's band.
    v.moveColumn(v.columnByField("CODIGO"), 2);
    v.applyBands();
    EXPECT_EQ(v.columnByField("CODIGO")->BandIndex, t.cliente);
    // CODIGO was sent to place 2 but comes first again: the order of the bands outranks the place
    // asked for.
    EXPECT_THAT(campos(v), ElementsAre("CODIGO", "COD_CIDADE", "NOME"));

    // A second scrolling band dragged in front of "Local" goes before it.
    const int extra = v.addBand("Extra");
    v.setColumnBand(v.columnByField("NOME"), extra);
    ASSERT_THAT(campos(v), ElementsAre("CODIGO", "COD_CIDADE", "NOME"));
    GridBandHeader* bandas = v.bandHeader();
    const QRect de = bandas->bandRect(extra), para = bandas->bandRect(t.local);
    // An empty rectangle would make the points below meaningless, so the test stops here if either
    // band is not drawn.
    ASSERT_FALSE(de.isEmpty());
    ASSERT_FALSE(para.isEmpty());
    mouse(bandas, QEvent::MouseButtonPress, de.center());
    // The drag takes two moves: 20 pixels to the left to get it going, then to 2 pixels inside the
    // left edge of "Local", so that "Extra" lands before it and not after.
    mouse(bandas, QEvent::MouseMove, de.center() - QPoint(20, 0));
    mouse(bandas, QEvent::MouseMove, QPoint(para.left() + 2, para.center().y()));
    mouse(bandas, QEvent::MouseButtonRelease, QPoint(para.left() + 2, para.center().y()));
    EXPECT_THAT(campos(v), ElementsAre("CODIGO", "NOME", "COD_CIDADE"));

    // Hidden from the band menu, a band takes its columns (and nested bands) with it.
    std::unique_ptr<QMenu> menu(bandas->customizationMenu());
    ASSERT_NE(menu, nullptr);
    QStringList itens;
    for (QAction* a : menu->actions())
        itens << a->text().trimmed();
    // The menu keeps the order in which the bands were made, with a nested band after its parent:
    // "Extra" is last although it now shows before "Local". Texts were trimmed, so blanks around
    // them do not count.
    EXPECT_THAT(itens, ElementsAre("Cliente", "Local", "Cidade", "Extra"));
    // Entry 1 is "Local". COD_CIDADE belongs to the nested "Cidade" and must disappear as well.
    menu->actions().at(1)->setChecked(false);
    EXPECT_THAT(campos(v), ElementsAre("CODIGO", "NOME"));
    EXPECT_TRUE(bandas->bandRect(t.cidade).isEmpty());
    menu->actions().at(1)->setChecked(true);
    // Ticking the band again brings the column back in the place it had after the drag.
    EXPECT_THAT(campos(v), ElementsAre("CODIGO", "NOME", "COD_CIDADE"));
}

TEST_P(GridBanded, AFixedBandStaysWhileTheRestScrolls)
{
    Tela& t = abre();
    GridBandedTableView& v = *t.bandada;
    // Three columns of 200 make 600 in a form 520 wide, which gives the table a range to scroll.
    for (int i = 0; i < v.columnCount(); ++i)
        v.column(i)->Width = 200;
    v.applyColumns();
    v.columnByField("COD_CIDADE")->GroupIndex = 0;  // grouped rows in the picture
    v.setGroupByBoxVisible(true);
    // Grouping is set on the column and takes effect here, so the call follows each change of
    // GroupIndex in this test.
    v.applySort();
    t.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.form));
    QWidget* fixa = v.fixedPart(GridBandFixedKind::Left);
    ASSERT_NE(fixa, nullptr);
    // No band is fixed on this side, so there is no widget for it.
    EXPECT_EQ(v.fixedPart(GridBandFixedKind::Right), nullptr);
    const int codigo = v.indexOf(v.columnByField("CODIGO"));
    const int cidade = v.indexOf(v.columnByField("COD_CIDADE"));
    // Positions are noted before scrolling. Afterwards the fixed column must be exactly where it
    // was, and COD_CIDADE further left.
    const auto antesFixa = v.columnSpan(codigo);
    const auto antesCidade = v.columnSpan(cidade);
    const QRect bandaAntes = v.bandHeader()->bandRect(t.cliente);

    QScrollBar* barra = v.tableView()->horizontalScrollBar();
    ASSERT_GT(barra->maximum(), 0);
    barra->setValue(barra->maximum());
    EXPECT_EQ(v.columnSpan(codigo), antesFixa);
    EXPECT_EQ(v.bandHeader()->bandRect(t.cliente), bandaAntes);
    EXPECT_LT(v.columnSpan(cidade).first, antesCidade.first);
    EXPECT_TRUE(fixa->isVisible());
    // The widths of CODIGO and NOME together, 200 + 200; the scrolling column adds nothing.
    EXPECT_EQ(fixa->width(), 400);

    // The fixed part shows the same rows and current record as the table.
    auto* tabelaFixa = qobject_cast<QTableView*>(fixa);
    ASSERT_NE(tabelaFixa, nullptr);
    // Sharing one selection model keeps the current record the same in both tables without copying
    // it from one to the other.
    EXPECT_EQ(tabelaFixa->selectionModel(), v.tableView()->selectionModel());
    // The fixed part has the same columns as the table and hides those that are not its own, so
    // one index serves both.
    EXPECT_TRUE(tabelaFixa->isColumnHidden(cidade));
    EXPECT_FALSE(tabelaFixa->isColumnHidden(codigo));
    // It draws its lines as the table does, grouped (around group rows) or not.
    EXPECT_FALSE(tabelaFixa->showGrid());
    v.columnByField("COD_CIDADE")->GroupIndex = -1;
    v.applySort();
    EXPECT_TRUE(v.tableView()->showGrid());
    EXPECT_TRUE(tabelaFixa->showGrid());
    // Grouped again, so that the lines are seen to follow the table in both directions.
    v.columnByField("COD_CIDADE")->GroupIndex = 0;
    v.applySort();
    EXPECT_FALSE(tabelaFixa->showGrid());

    barra->setValue(barra->maximum() / 2);
    QApplication::processEvents();
    testsupport::saveScreenshot(t.form, "TQEPcxGrid_banded");
}

TEST_P(GridBanded, SavedViewsKeepTheBandsAndExportsShowTheirHeaders)
{
    {
        // The first screen lives in a block of its own: t and v refer into telas and would dangle
        // after the clear() at its end.
        Tela& t = abre();
        GridBandedTableView& v = *t.bandada;
        v.band(t.local).Caption = "Onde";
        v.band(t.local).Width = 240;
        v.moveBand(t.local, 0);  // the scrolling band stays after the fixed one
        const int extra = v.addBand("Extra");
        v.setColumnBand(v.columnByField("NOME"), extra);
        v.band(extra).Visible = false;
        v.applyBands();
        t.grid->VisaoViewSalvar(&v, "Bandas");
        telas.clear();
    }
    // A fresh screen from the set-up, so the differences checked below can only come from the
    // saved view. The set-up adds its bands in the same order, so t.local and the others still
    // name the same bands.
    Tela& t = abre();
    GridBandedTableView& v = *t.bandada;
    t.grid->VisaoViewCarregar(&v, "Bandas");
    // The set-up makes three bands; the fourth, "Extra", has to be created by loading the view.
    ASSERT_EQ(v.bandCount(), 4);
    // The name of the restored band must lead back to it, since the index found this way is used
    // in the checks below.
    const int extra = v.bandByName(v.band(3).Name);
    EXPECT_EQ(v.band(extra).Caption, "Extra");
    EXPECT_FALSE(v.band(extra).Visible);
    EXPECT_EQ(v.columnByField("NOME")->BandIndex, extra);
    EXPECT_EQ(v.band(t.local).Caption, "Onde");
    EXPECT_EQ(v.band(t.cidade).ParentIndex, t.local);
    EXPECT_EQ(v.band(t.cliente).Fixed, GridBandFixedKind::Left);
    // COD_CIDADE is the single column under "Local", so it takes the band's whole width of 240.
    EXPECT_EQ(v.columnByField("COD_CIDADE")->Width, 240);
    // NOME is missing because it sits in "Extra", which was saved hidden.
    EXPECT_THAT(campos(v), ElementsAre("CODIGO", "COD_CIDADE"));

    QTemporaryDir pasta;
    const QString html = pasta.filePath("bandas.html");
    t.grid->exportaArquivo(html, 5);
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    // With NOME hidden, "Cliente" covers CODIGO alone, so neither top cell spans columns. The
    // second row has an empty cell under "Cliente", which has no nested band, and "Cidade" under
    // the renamed "Onde".
    EXPECT_TRUE(texto.contains("<th>Cliente</th><th>Onde</th></tr><tr><th></th><th>Cidade</th>"))
        << texto.toStdString();
}

// The TEST_P bodies above run only through an instantiation such as this one.
INSTANTIATE_ON_TABLE_ENGINES(GridBanded);
