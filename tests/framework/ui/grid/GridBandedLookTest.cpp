// A grouped banded view as the user sees it: group rows across every band, fixed bands on
// both sides showing their cells, captions whole or elided with a tip.

#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QScrollBar>
#include <QTableView>

#include "framework/ui/grid/GridBandHeader.h"
#include "framework/ui/grid/GridBandedTableView.h"
#include "framework/ui/grid/GridCustomization.h"
#include "tests/support/framework/ui/GridFixture.h"

using namespace zol;
using gridtest::GridTest;

namespace {

// Shows a grouped banded grid in a real window and checks it by the pixels of its picture and by
// the state of its widgets. SetUp places columns in a left-fixed, a scrolling and a right-fixed
// band, groups by TIPO and waits for the window to be exposed, since the picture is taken from
// what is on show. One test scrolls the table and compares colours across the scrolling and fixed
// parts through cor(). The other opens the customisation list and follows a band's tick through to
// the hidden columns.
class GridBandedLook : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Narrow on purpose: seven columns of 120 would need 840, so there is something to scroll
        // behind the fixed bands.
        tela.resize(700, 330);
        auto* layout = new QVBoxLayout(&tela);
        grade = new TQEPcxGrid(&tela);
        layout->addWidget(grade);
        bandada = grade->addBandedView(QStringLiteral("bandada"));
        bandada->setDataSource(&source);
        for (const char* campo : {"CODIGO", "NOME", "ATIVO", "TIPO", "NASC", "OBS", "SALDO"})
            bandada->addColumn(QString::fromLatin1(campo));
        // Bands are known by the index addBand() returns. They are added in the order Cliente 0,
        // Dados 1, Valores 2, which the tests rely on.
        const int cliente = bandada->addBand(QStringLiteral("Cliente"));
        bandada->band(cliente).Fixed = GridBandFixedKind::Left;
        const int dados = bandada->addBand(QStringLiteral("Dados"));
        const int valores = bandada->addBand(QStringLiteral("Valores"));
        bandada->band(valores).Fixed = GridBandFixedKind::Right;
        for (const char* campo : {"CODIGO", "NOME"})
            bandada->setColumnBand(bandada->columnByField(campo), cliente);
        for (const char* campo : {"ATIVO", "TIPO", "NASC", "OBS"})
            bandada->setColumnBand(bandada->columnByField(campo), dados);
        bandada->setColumnBand(bandada->columnByField("SALDO"), valores);
        grade->Loaded();
        for (int i = 0; i < bandada->columnCount(); ++i)
            bandada->column(i)->Width = 120;
        // Comes after the widths are assigned so that the bands are laid out with them.
        bandada->applyBands();
        bandada->groupBy(bandada->columnByField("TIPO"));
        bandada->setGroupByBoxVisible(true);
        tela.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&tela));
    }

    // The colour of a point of the table as the user sees it (fixed parts over the table).
    QColor cor(const QImage& imagem, QWidget* parte, int x, int y) const
    {
        // mapTo() needs the table to be an ancestor of the part. The picture must be one of the
        // whole table, taken at a device pixel ratio of 1, for the mapped point to be the right
        // pixel.
        const QPoint p = parte->mapTo(bandada->tableView(), QPoint(x, y));
        return imagem.pixelColor(p);
    }

    // Owns the grid through Qt's parent link. As a member of the derived class it is destroyed
    // before the members of the base fixture.
    QWidget tela;
    TQEPcxGrid* grade = nullptr;
    GridBandedTableView* bandada = nullptr;
};

}  // namespace

TEST_F(GridBandedLook, GroupRowsSpanEveryBandAndFixedBandsShowTheirCells)
{
    QTableView* tabela = bandada->tableView();
    QScrollBar* barra = tabela->horizontalScrollBar();
    // Without a scroll range the rest would prove nothing about fixed parts over a scrolled table.
    ASSERT_GT(barra->maximum(), 0);
    // Halfway, so that scrolled columns lie hidden on both sides and neither fixed part sits at
    // the natural end of the table.
    barra->setValue(barra->maximum() / 2);
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    QWidget* esquerda = bandada->fixedPart(GridBandFixedKind::Left);
    QWidget* direita = bandada->fixedPart(GridBandFixedKind::Right);
    ASSERT_NE(esquerda, nullptr);
    ASSERT_NE(direita, nullptr);
    ASSERT_TRUE(bandada->isGroupRow(0));
    const QImage imagem = tabela->grab().toImage();
    QWidget* viewport = tabela->viewport();
    const int y = tabela->rowViewportPosition(0) + tabela->rowHeight(0) - 3;  // below its text
    // The reference colour, taken from the middle of the scrolling part. The points below are
    // compared with it and not with a fixed colour, so the test does not depend on the palette.
    const QColor grupo = cor(imagem, viewport, viewport->width() / 2, y);
    // The group row's colour in the scrolling part, in both fixed parts and at their edges.
    const auto* tabelaEsquerda = qobject_cast<QTableView*>(esquerda);
    const auto* tabelaDireita = qobject_cast<QTableView*>(direita);
    ASSERT_TRUE(tabelaEsquerda && tabelaDireita);
    // The fixed parts are tables with a header of their own, so a y measured in the viewport has
    // to be shifted to the part's own coordinates before cor() maps it.
    const int yParte = tabelaEsquerda->viewport()->mapTo(esquerda, QPoint(0, y)).y();
    // The last point lies 3 pixels left of the right part. That part's position is relative to the
    // table, so the viewport's offset is taken off to get a viewport x.
    for (const auto& [nome, parte, x] :
         {std::tuple{"left", esquerda, 20},
          std::tuple{"left edge", esquerda, esquerda->width() - 2},
          std::tuple{"right", direita, direita->width() / 2},
          std::tuple{"scrolling, by the right part", viewport,
                     direita->geometry().left() - viewport->x() - 3}}) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(cor(imagem, parte, x, parte == viewport ? y : yParte), grupo);
    }
    // Guards the comparisons above: if the group row were not painted at all, the points could
    // still agree on the plain background.
    EXPECT_NE(grupo, tabela->palette().color(QPalette::Base));
    // One caption per group row, at the left: the right part shows the row's colour alone.
    const int topoParte = tabelaDireita->viewport()->mapTo(direita, QPoint(0, 0)).y() +
                          tabela->rowViewportPosition(0);
    // Two pixels are left out on each side so that border lines do not count. The assertion stops
    // at the first wrong pixel instead of reporting thousands.
    for (int yy = topoParte + 2; yy < topoParte + tabela->rowHeight(0) - 2; ++yy)
        for (int xx = 2; xx < direita->width() - 2; ++xx)
            ASSERT_EQ(cor(imagem, direita, xx, yy), grupo) << xx << "," << yy;

    // A record row of the right part shows its value: not one colour across the cell.
    const int registro = tabela->rowViewportPosition(1);
    // Row 0 is the group row, so the first record sits in row 1.
    ASSERT_EQ(bandada->recordOfRow(1), 0);  // Ana, 10,5
    QImage celula = direita
                        ->grab(QRect(tabelaDireita->viewport()->mapTo(direita, QPoint(0, registro)),
                                     QSize(direita->width(), tabela->rowHeight(1))))
                        .toImage();
    // Collects the colours along the cell's middle line. Smoothed text brings in shades between
    // ink and background, while an empty cell would show little more than the background and a
    // line, hence more than 3.
    QSet<QRgb> cores;
    for (int x = 0; x < celula.width(); ++x)
        cores.insert(celula.pixel(x, celula.height() / 2));
    EXPECT_GT(cores.size(), 3);

    // Every caption shows whole, or elided with its tip saying it whole: the fixed parts'
    // headers too.
    for (QTableView* t : {tabela, const_cast<QTableView*>(tabelaEsquerda),
                          const_cast<QTableView*>(tabelaDireita)}) {
        QHeaderView* h = t->horizontalHeader();
        for (int i = 0; i < h->count(); ++i) {
            // A hidden or zero-width section has no caption to read.
            if (h->isSectionHidden(i) || h->sectionSize(i) == 0)
                continue;
            const QString legenda = h->model()->headerData(i, Qt::Horizontal).toString();
            const QString dica =
                h->model()->headerData(i, Qt::Horizontal, Qt::ToolTipRole).toString();
            // The text's width plus 24: a caption 60 pixels wide needs a section of at least 84,
            // or else a tip containing it.
            const int precisa = h->fontMetrics().horizontalAdvance(legenda) + 24;
            EXPECT_TRUE(h->sectionSize(i) >= precisa || dica.contains(legenda))
                << legenda.toStdString() << " " << h->sectionSize(i);
        }
    }
    saveScreenshot(tela, "TQEPcxGrid_bandedGrouped");
}

TEST_F(GridBandedLook, TheCustomisationListShowsAndHidesBandsWhenTheViewAllowsIt)
{
    ASSERT_TRUE(bandada->quickBandCustomization);  // the grid's set-up turns it on
    // The popup is held here so that it is deleted at the end of the test; lista is only a typed
    // pointer to the same object.
    std::unique_ptr<QWidget> janela(bandada->customizationPopup());
    auto* lista = qobject_cast<GridCustomizationPopup*>(janela.get());
    ASSERT_NE(lista, nullptr);
    QListWidget* bandas = lista->bands();
    ASSERT_NE(bandas, nullptr);
    QStringList itens;
    // Name and tick are joined in one text, so a single comparison covers the names, their order
    // and their state.
    for (int i = 0; i < bandas->count(); ++i)
        itens << bandas->item(i)->text() +
                     (bandas->item(i)->checkState() == Qt::Checked ? "+" : "-");
    EXPECT_EQ(itens, QStringList({"Cliente+", "Dados+", "Valores+"}));
    lista->move(tela.mapToGlobal(QPoint(200, 60)));
    lista->show();
    saveScreenshotWithPopup(tela, *lista, "TQEPcxGrid_bandas");

    // The tick acts at once: the band and its columns are checked while the list is still open.
    bandas->findItems("Dados", Qt::MatchExactly).first()->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(bandada->band(1).Visible);
    for (const char* campo : {"ATIVO", "NASC", "OBS"})
        EXPECT_TRUE(
            bandada->tableView()->isColumnHidden(bandada->indexOf(bandada->columnByField(campo))))
            << campo;
    // A column of another band must stay, or hiding everything would pass as well.
    EXPECT_FALSE(
        bandada->tableView()->isColumnHidden(bandada->indexOf(bandada->columnByField("SALDO"))));
    lista->close();

    // Bands kept as designed: the columns are still offered, the bands are not.
    bandada->quickBandCustomization = false;
    janela.reset(bandada->customizationPopup());
    // The reset above deleted the first popup, so lista has to be taken again from the new one.
    lista = qobject_cast<GridCustomizationPopup*>(janela.get());
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->bands(), nullptr);
    EXPECT_GT(lista->columns()->count(), 0);
}
