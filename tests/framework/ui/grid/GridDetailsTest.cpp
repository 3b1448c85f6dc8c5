// Detail levels inside their master rows: a master row's expand button opens the level's
// own view (its columns, navigator and set-up) below the master's cells, following the
// master's current record.

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <stdexcept>

#include "framework/ui/grid/GridSnapshot.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "tests/support/framework/ui/GridFixture.h"

using namespace zol;
using gridtest::GridTest;

namespace {

class GridDetails : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // The items of each customer, following the customer the grid is on.
        itens->fieldDefs().add(QStringLiteral("CLIENTE"), platform::FieldType::Integer);
        itens->fieldDefs().add(QStringLiteral("PRODUTO"), platform::FieldType::String, 20);
        itens->fieldDefs().add(QStringLiteral("QTD"), platform::FieldType::Integer);
        itens->open();
        for (const auto& [cliente, produto] :
             {std::pair{1, "Caneta"}, std::pair{3, "Caderno"}, std::pair{1, "Lapis"},
              std::pair{3, "Regua"}, std::pair{3, "Borracha"}}) {
            itens->append();
            itens->fieldByName("CLIENTE").setValue(cliente);
            itens->fieldByName("PRODUTO").setAsString(QString::fromLatin1(produto));
            itens->fieldByName("QTD").setValue(cliente * 2);
            itens->post();
        }
        itens->setFiltered(true);
        const auto segue = [this](platform::DataSet& clientes) {
            itens->setFilter("CLIENTE = " + clientes.fieldByName("CODIGO").asString());
        };
        ds->afterScroll = segue;
        segue(*ds);
        detalhe = grid->addView(QStringLiteral("Itens"), view);
        detalhe->setDataSource(&fonteItens);
        detalhe->addColumn(QStringLiteral("PRODUTO"));
        detalhe->addColumn(QStringLiteral("QTD"));
        grid->Loaded();
        show();
    }
    void TearDown() override { ds->afterScroll = nullptr; }

    QRect botao(int linha) const
    {
        auto* indicador = static_cast<GridIndicator*>(view->tableView()->verticalHeader());
        return indicador->expandButtonRect(linha);
    }
    void clica(int linha)
    {
        QHeaderView* indicador = view->tableView()->verticalHeader();
        QTest::mouseClick(indicador->viewport(), Qt::LeftButton, {}, botao(linha).center());
    }
    QStringList produtos() const
    {
        QStringList textos;
        for (int i = 0; i < detalhe->recordCount(); ++i)
            textos << detalhe->recordText(detalhe->recordInOrder(i),
                                          detalhe->columnByField("PRODUTO"));
        return textos;
    }

    std::unique_ptr<platform::DataSet> itens =
        std::make_unique<platform::DataSet>(QStringLiteral("itens"));
    platform::DataSource fonteItens{itens.get()};
    GridTableView* detalhe = nullptr;
};

}  // namespace

TEST_F(GridDetails, AMasterRowsButtonOpensItsLevelBelowItsCells)
{
    QTableView* tabela = view->tableView();
    ASSERT_TRUE(view->hasDetailLevels());
    ASSERT_TRUE(grid->PossuiNiveis());
    for (int linha = 0; linha < 4; ++linha)
        EXPECT_FALSE(botao(linha).isEmpty()) << linha;
    const int alturaNormal = tabela->rowHeight(2);
    EXPECT_FALSE(detalhe->isVisible());

    clica(2);  // Caio
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Caio");
    EXPECT_EQ(view->detailRecord(), 2);
    EXPECT_TRUE(view->isDetailExpanded(2));
    QWidget* painel = view->detailPanel();
    ASSERT_NE(painel, nullptr);
    EXPECT_TRUE(painel->isVisible());
    EXPECT_TRUE(detalhe->isVisible());
    EXPECT_TRUE(painel->isAncestorOf(detalhe));
    EXPECT_EQ(produtos(), QStringList({"Caderno", "Regua", "Borracha"}));
    // Below the master's cells, inside its row, before the next row.
    const int topo = tabela->rowViewportPosition(2);
    EXPECT_GT(tabela->rowHeight(2), alturaNormal + 50);
    EXPECT_EQ(painel->geometry().top(), topo + alturaNormal);
    EXPECT_EQ(painel->geometry().bottom() + 1, topo + tabela->rowHeight(2));
    EXPECT_EQ(tabela->rowViewportPosition(3), topo + tabela->rowHeight(2));
    EXPECT_EQ(painel->width(), tabela->viewport()->width());
    // Its own columns and navigator, and the grid's set-up like any view.
    EXPECT_EQ(detalhe->columnCount(), 2);
    EXPECT_TRUE(detalhe->navigatorBar()->isVisible());
    EXPECT_NE(grid->popupMenuOf(detalhe), nullptr);
    detalhe->tableView()->setFocus();
    EXPECT_EQ(grid->activeView(), detalhe);
    detalhe->clickNavigatorButton(int(NavigatorButton::Next));
    EXPECT_EQ(itens->fieldByName("PRODUTO").asString(), "Regua");
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Caio");  // the master stays
    saveScreenshot(form, "TQEPcxGrid_detalhes");

    // Another master opens its own, the first closes.
    clica(0);
    EXPECT_EQ(view->detailRecord(), 0);
    EXPECT_FALSE(view->isDetailExpanded(2));
    EXPECT_EQ(tabela->rowHeight(2), alturaNormal);
    EXPECT_EQ(produtos(), QStringList({"Caneta", "Lapis"}));
    // Its button again closes it.
    clica(0);
    EXPECT_EQ(view->detailRecord(), -1);
    EXPECT_FALSE(painel->isVisible());
    EXPECT_EQ(tabela->rowHeight(0), alturaNormal);
}

// Rows whose texts take more than a line keep their heights while a master's details open
// and close elsewhere, and a text changed meanwhile still resizes its row.
TEST_F(GridDetails, OtherRowsKeepTheHeightsOfTheirTexts)
{
    QTableView* tabela = view->tableView();
    const int alturaNormal = tabela->rowHeight(0);
    const auto obs = [this](const char* nome, const char* texto) {
        ASSERT_TRUE(ds->locate("NOME", QString::fromLatin1(nome)));
        ds->edit();
        ds->fieldByName("OBS").setAsString(QString::fromLatin1(texto));
        ds->post();
    };
    obs("Bia", "primeira linha\nsegunda linha");
    const int alta = tabela->rowHeight(1);
    ASSERT_GT(alta, alturaNormal);

    clica(2);  // Caio
    EXPECT_EQ(tabela->rowHeight(1), alta);
    EXPECT_EQ(tabela->rowHeight(3), alturaNormal);
    obs("Duda", "uma\nduas");  // the dataset moves to Duda: Caio's details close
    EXPECT_EQ(tabela->rowHeight(3), alta);
    clica(0);  // Ana
    EXPECT_EQ(tabela->rowHeight(1), alta);
    EXPECT_EQ(tabela->rowHeight(2), alturaNormal);
    EXPECT_EQ(tabela->rowHeight(3), alta);
    clica(0);
    EXPECT_EQ(tabela->rowHeight(0), alturaNormal);
    EXPECT_EQ(tabela->rowHeight(1), alta);
}

TEST_F(GridDetails, MovingToAnotherMasterClosesTheDetailsAndTheKeypadOpensThem)
{
    view->tableView()->setFocus();
    view->focusRow(1);
    QTest::keyClick(view->tableView(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(view->detailRecord(), 1);
    EXPECT_TRUE(produtos().isEmpty());  // Bia bought nothing
    view->focusRow(3);
    EXPECT_EQ(view->detailRecord(), -1);
    EXPECT_FALSE(view->detailPanel()->isVisible());
    QTest::keyClick(view->tableView(), Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_EQ(view->detailRecord(), 3);
    QTest::keyClick(view->tableView(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(view->detailRecord(), -1);

    // An open row follows its record when the rows are sorted again; filtered out, it
    // closes with nothing left open.
    view->setDetailExpanded(view->rowOfRecord(2), true);
    GridColumn* nome = view->columnByField("NOME");
    nome->SortIndex = 0;
    nome->SortDescending = true;
    view->applySort();
    EXPECT_EQ(view->rowOfRecord(2), 1);  // Duda, Caio, Bia, Ana
    EXPECT_TRUE(view->isDetailExpanded(1));
    EXPECT_EQ(view->detailPanel()->geometry().bottom() + 1,
              view->tableView()->rowViewportPosition(1) + view->tableView()->rowHeight(1));
    view->setFindText("Bia");
    EXPECT_FALSE(view->detailPanel()->isVisible());
}

TEST_F(GridDetails, AnExportWhoseLevelFailsPartWayLeavesTheMasterOnItsRecord)
{
    ds->first();
    ds->next();  // Bia
    ds->afterScroll = [this](platform::DataSet& clientes) {
        if (clientes.fieldByName("NOME").asString() == "Caio")
            throw std::runtime_error("os itens de Caio não abrem");
        itens->setFilter("CLIENTE = " + clientes.fieldByName("CODIGO").asString());
    };
    EXPECT_THROW(snapshotWithLevels(*view, true), std::runtime_error);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Bia");
    EXPECT_EQ(produtos(), QStringList());  // Bia's items: none
}
