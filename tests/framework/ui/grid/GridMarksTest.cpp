// What the grid marks on its rows: conditional formats and their rules manager, the
// check boxes of the selection (records, groups, all) and the error marks of columns that
// validate what they show.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include "framework/ui/grid/GridLayout_p.h"
#include "framework/ui/grid/GridRulesManager.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/framework/ui/GridFixture.h"

using namespace zol;
using gridtest::GridTest;
using testing::ElementsAre;

namespace {

using Condition = GridFormatRule::Condition;

// Leaves WholeRow and Expression at their defaults, so the rule concerns only the field named in
// campo. The second value matters just for the Between cases, which are the ones that pass it.
GridFormatRule regra(const QString& campo, Condition condicao, const QString& v1,
                     const QString& v2 = QString())
{
    GridFormatRule r;
    r.FieldName = campo;
    r.condition = condicao;
    r.Value1 = v1;
    r.Value2 = v2;
    r.Background = QColor(Qt::yellow);
    return r;
}

// The colour painted in the middle of a cell, away from its text.
QColor corDaCelula(GridTableView& v, int linha, const QString& campo)
{
    QTableView* t = v.tableView();
    // visualRect and the grabbed image both use viewport coordinates, so the rectangle indexes the
    // image directly. The pixel read lies two in from the cell's top-left corner, clear of the
    // border and of text set further in.
    const QRect r = t->visualRect(v.rows().index(linha, v.indexOf(v.columnByField(campo))));
    const QImage imagem = t->viewport()->grab().toImage();
    return imagem.pixelColor(r.left() + 2, r.top() + 2);
}

}  // namespace

// ================================================================ conditional formats

TEST(GridFormatRules, EachConditionReadsTheFieldsType)
{
    // valor is what the field stores and mostrado is the text its cell would show. They are kept
    // apart because a condition can be handed either one through the record's callbacks.
    struct Caso {
        GridFormatRule rule;
        QVariant valor;
        platform::FieldType tipo;
        QString mostrado;
        bool atende;
    };
    const auto data = [](int d, int m, int a) { return QVariant(QDate(a, m, d)); };
    // Rule values are typed text read by the field's type: "10,5" equals the stored 10.5 although
    // the cell shows "10,50". Between includes its upper bound, so 10 fits 1 to 10 and 11 does
    // not. Empty takes a null value as well as one made only of spaces.
    const std::vector<Caso> casos = {
        {regra("X", Condition::Equal, "10,5"), 10.5, platform::FieldType::Float, "10,50", true},
        {regra("X", Condition::Equal, "10"), 10.5, platform::FieldType::Float, "10,50", false},
        {regra("X", Condition::Different, "N"), "S", platform::FieldType::String, "S", true},
        {regra("X", Condition::Greater, "100"), 1234.56, platform::FieldType::Float, "", true},
        {regra("X", Condition::Greater, "100"), 99, platform::FieldType::Integer, "", false},
        {regra("X", Condition::Less, "01/02/2024"), data(31, 1, 2024), platform::FieldType::Date,
         "", true},
        {regra("X", Condition::Between, "1", "10"), 10, platform::FieldType::Integer, "", true},
        {regra("X", Condition::Between, "1", "10"), 11, platform::FieldType::Integer, "", false},
        {regra("X", Condition::Contains, "ana"), "Mariana", platform::FieldType::String, "Mariana",
         true},
        {regra("X", Condition::Empty, ""), QVariant(), platform::FieldType::String, "", true},
        {regra("X", Condition::Empty, ""), "  ", platform::FieldType::String, "  ", true},
        {regra("X", Condition::Empty, ""), "a", platform::FieldType::String, "a", false},
        // A value the type cannot read meets no comparison.
        {regra("X", Condition::Greater, "muito"), 5, platform::FieldType::Integer, "", false},
    };
    for (const Caso& c : casos) {
        FormatRuleRecord registro;
        // The callbacks capture the loop's case by reference, which holds because ruleMatches runs
        // before the iteration ends. They ignore the field name asked for, as each case has a
        // single field, "X".
        registro.stored = [&](const QString&) { return c.valor; };
        registro.type = [&](const QString&) { return c.tipo; };
        registro.shown = [&](const QString&) { return c.mostrado; };
        // Answers for expression conditions, which no case in the table uses, so a constant is
        // enough.
        registro.test = [](const QString&) { return false; };
        EXPECT_EQ(ruleMatches(c.rule, registro), c.atende)
            << conditionName(c.rule.condition).toStdString() << " " << c.rule.Value1.toStdString()
            << " / " << c.valor.toString().toStdString();
    }
}

// Follows rules from the popup menu through the dialog to the view, then to the cell formats, the
// painted pixels and the saved layout. The later steps depend on the two rules the dialog leaves
// in the view.
TEST_F(GridTest, TheRulesManagerFromThePopupPaintsCellsAndRowsFollowingEdits)
{
    grid->Loaded();
    show();
    QMenu* menu = grid->popupMenuOf(view);
    QAction* item = menu->findChild<QAction*>("FORMATACAO_CONDICIONAL");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "Formatação Condicional");
    // Rebuilding the menu leaves one item.
    grid->VisaoCriaMenuPopup(0, false);
    int itens = 0;
    for (QAction* a : grid->popupMenuOf(view)->actions())
        itens += a->objectName() == "FORMATACAO_CONDICIONAL" ? 1 : 0;
    EXPECT_EQ(itens, 1);
    // The action is looked up again after the rebuild, since a pointer taken from the earlier menu
    // contents may no longer be the one in use.
    item = grid->popupMenuOf(view)->findChild<QAction*>("FORMATACAO_CONDICIONAL");

    // The user adds two rules: balances above 100 in yellow, and the whole row of inactive
    // customers in bold through an expression.
    bool visto = false;
    // Queued before the trigger because the dialog is modal and holds up this function until it
    // closes; the lambda runs inside the dialog's own event loop. An ASSERT in here leaves only
    // the lambda, so visto tells the test whether the whole script ran.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<GridRulesManager*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        dlg->findChild<QPushButton*>("adicionar")->click();
        auto* coluna = dlg->findChild<QComboBox*>("coluna");
        // Chosen by the field name kept as item data, so the test does not depend on the column's
        // caption or position.
        coluna->setCurrentIndex(coluna->findData("SALDO"));
        // The enum value serves as the combo index, so the combo must list the conditions in the
        // order Condition declares them.
        dlg->findChild<QComboBox*>("condicao")->setCurrentIndex(int(Condition::Greater));
        dlg->findChild<QLineEdit*>("valor1")->setText("100");
        // From this click on, the editors act on the second rule; the SALDO rule keeps what was
        // entered before.
        dlg->findChild<QPushButton*>("adicionar")->click();
        dlg->findChild<QComboBox*>("condicao")->setCurrentIndex(int(Condition::Expression));
        dlg->findChild<QLineEdit*>("expressao")->setText("ATIVO = 'N'");
        // Drops the background a new rule starts with, leaving bold as this rule's only effect.
        dlg->findChild<QPushButton*>("semCores")->click();
        dlg->findChild<QCheckBox*>("negrito")->setChecked(true);
        dlg->findChild<QCheckBox*>("linhaInteira")->setChecked(true);
        // The second rule first.
        dlg->findChild<QPushButton*>("subir")->click();
        EXPECT_EQ(dlg->findChild<QListWidget*>("regras")->count(), 2);
        saveScreenshot(*dlg, "GridRulesManager");
        visto = true;
        dlg->accept();
    });
    item->trigger();
    ASSERT_TRUE(visto);
    ASSERT_EQ(view->formatRules.size(), 2u);
    // The expression rule was added second and moved up once, so it now comes before the SALDO
    // rule.
    EXPECT_EQ(view->formatRules[0].condition, Condition::Expression);
    EXPECT_EQ(view->formatRules[1].FieldName, "SALDO");

    // Rows: Ana 10,5, Bia -3 (inactive), Caio 1234,56, Duda 0; a new rule's background is
    // light yellow.
    const QColor amarelo(255, 235, 156);
    // Caio's 1234,56 is above 100, but that rule covers only its own column, so his NOME cell
    // stays plain. Bia's NOME is bold because the expression rule covers the whole row. Ana's 10,5
    // meets neither rule.
    EXPECT_EQ(view->cellFormat(2, view->columnByField("SALDO")).background, amarelo);
    EXPECT_TRUE(view->cellFormat(2, view->columnByField("NOME")).empty());
    EXPECT_EQ(view->cellFormat(1, view->columnByField("NOME")).bold, true);
    EXPECT_TRUE(view->cellFormat(0, view->columnByField("SALDO")).empty());
    // Makes row 3 current, so the highlight of the current row cannot tint the pixels read from
    // rows 0 and 2. The wait lets pending paints run first.
    ds->locate("NOME", "Duda");
    QTest::qWait(50);
    EXPECT_EQ(corDaCelula(*view, 2, "SALDO"), amarelo);
    EXPECT_NE(corDaCelula(*view, 0, "SALDO"), amarelo);
    saveScreenshot(form, "GridFormatRules");

    // An edit repaints at once.
    ds->locate("NOME", "Ana");
    ds->edit();
    ds->fieldByName("SALDO").setAsString("150");
    ds->post();
    ds->locate("NOME", "Duda");
    EXPECT_EQ(view->cellFormat(0, view->columnByField("SALDO")).background, amarelo);
    QTest::qWait(50);
    EXPECT_EQ(corDaCelula(*view, 0, "SALDO"), amarelo);

    // The rules go with the layout and come back with it.
    const QString layout = gravaLayout(*view);
    // Loading the defaults empties the rules, so those found after leLayout can only have come
    // from the saved text.
    grid->carregaPadraoDoSistema(view);
    EXPECT_TRUE(view->formatRules.empty());
    ASSERT_TRUE(leLayout(*view, layout, nullptr));
    ASSERT_EQ(view->formatRules.size(), 2u);
    EXPECT_EQ(view->formatRules[0].Expression, "ATIVO = 'N'");
    EXPECT_TRUE(view->formatRules[0].WholeRow);
    EXPECT_EQ(view->formatRules[1].Background, amarelo);
}

TEST_F(GridTest, AnExpressionThatCannotBeReadIsRefusedWhenTheRuleIsWritten)
{
    grid->Loaded();
    // The dialog is never executed, so accept() can be called directly without a modal loop or a
    // timer.
    GridRulesManager dlg(*view);
    dlg.addRule();
    dlg.findChild<QComboBox*>("condicao")->setCurrentIndex(int(Condition::Expression));
    // The comparison lacks its right-hand side, which makes the expression unreadable.
    dlg.findChild<QLineEdit*>("expressao")->setText("SALDO >");
    dlg.accept();
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_THAT(presenter.shown[0].dialogo.pTexto.toStdString(),
                testing::StartsWith("A expressão da regra 1 não pode ser lida"));
    // A refused expression keeps the rule out of the view; the message numbers rules from one.
    EXPECT_TRUE(view->formatRules.empty());
}

// ================================================================ check-box selection

TEST_F(GridTest, CheckBoxesSelectRecordsGroupsAndAllAndDriveTheMultipleDelete)
{
    grid->_BotaoSelecionarTodos = true;
    grid->_PermitirExclusaoMultiplasLinhas = true;
    grid->Loaded();
    show();
    ASSERT_TRUE(view->options().checkBoxSelection);
    view->groupBy(view->columnByField("TIPO"));
    // Rows: F, Ana, Caio, J, Bia, Duda.
    QHeaderView* indicador = view->tableView()->verticalHeader();
    // The boxes are drawn in the vertical header. The click lands 8 pixels in from its right edge
    // and 5 below the row's top, in viewport coordinates, so it still hits after scrolling.
    auto clicaCaixa = [&](int linha) {
        const QPoint p(indicador->width() - 8, indicador->sectionViewportPosition(linha) + 5);
        QTest::mouseClick(indicador->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    };
    clicaCaixa(3);  // group J: Bia and Duda
    // Checking a group row selects the records under it, and the count takes in records only: Bia
    // and Duda give 2, not 3.
    EXPECT_EQ(grid->SelectedRecordCount(), 2);
    EXPECT_EQ(view->rowCheckState(3), Qt::Checked);
    clicaCaixa(1);  // Ana
    // Ana is checked and Caio is not, so group F is partial; with 3 of 4 records selected, so is
    // the box for all.
    EXPECT_EQ(view->rowCheckState(0), Qt::PartiallyChecked);
    EXPECT_EQ(view->allCheckState(), Qt::PartiallyChecked);
    saveScreenshot(form, "GridCheckBoxSelection");
    // Moving about leaves the boxes as they are.
    view->clickNavigatorButton(int(NavigatorButton::Next));
    EXPECT_EQ(grid->SelectedRecordCount(), 3);

    // A collapsed group keeps its records selected; the delete takes what is checked.
    view->setRowExpanded(3, false);
    EXPECT_EQ(grid->SelectedRecordCount(), 3);
    // The answer is queued first because the question comes up while the Delete click is being
    // handled.
    presenter.answer(1);  // "Excluir registro?": yes
    view->clickNavigatorButton(int(NavigatorButton::Delete));
    ASSERT_FALSE(presenter.shown.isEmpty());
    EXPECT_EQ(presenter.shown.back().dialogo.pTexto, "Excluir registro?");
    // Ana, Bia and Duda were checked, the last two inside the collapsed group, so 4 - 3 leaves
    // Caio. Deleted records also leave the selection, hence the zero below.
    EXPECT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Caio");
    EXPECT_EQ(grid->SelectedRecordCount(), 0);

    // "Selecionar todos" and the corner's box: all, then none.
    view->clickNavigatorButton(view->navigatorButtonByHint("Selecionar todos"));
    EXPECT_EQ(grid->SelectedRecordCount(), 1);
    EXPECT_EQ(view->allCheckState(), Qt::Checked);
    // Qt gives the table's corner button no public accessor, so it is found by type among the
    // table's children.
    auto* canto = view->tableView()->findChild<QAbstractButton*>();
    ASSERT_TRUE(canto);
    QTest::mouseClick(canto, Qt::LeftButton);
    EXPECT_EQ(grid->SelectedRecordCount(), 0);
    QTest::mouseClick(canto, Qt::LeftButton);
    EXPECT_EQ(grid->SelectedRecordCount(), 1);
}

// ================================================================ validation marks

TEST_F(GridTest, AColumnThatValidatesShowsTheErrorMarkWithItsMessage)
{
    GridColumn* saldo = view->columnByField("SALDO");
    // The column reports through the reference parameters: a negative value sets erro and replaces
    // the text with the message, while other values leave both untouched.
    saldo->OnValidateDrawValue = [](const QVariant& valor, QString& texto, bool& erro) {
        if (valor.toDouble() < 0) {
            erro = true;
            texto = QStringLiteral("Saldo negativo");
        }
    };
    grid->Loaded();
    show();
    // The flag may turn on some time after the view is shown, so the test polls for it instead of
    // reading it once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saldo->ShowsValidationIcon; }));
    EXPECT_FALSE(view->columnByField("NOME")->ShowsValidationIcon);
    // Bia has -3.
    EXPECT_EQ(view->validationError(1, saldo), std::optional<QString>("Saldo negativo"));
    // No error is nullopt, which stays distinct from an error whose message is empty.
    EXPECT_EQ(view->validationError(0, saldo), std::nullopt);

    // The mark is painted: the cell of Bia differs from Ana's at its left edge.
    QTableView* t = view->tableView();
    const QImage imagem = t->viewport()->grab().toImage();
    const QRect bia = t->visualRect(view->rows().index(1, view->indexOf(saldo)));
    const QRect ana = t->visualRect(view->rows().index(0, view->indexOf(saldo)));
    int diferentes = 0;
    // Compares the same offsets in both cells of one image, 18 columns wide from the left edge,
    // skipping two pixels at each border so that grid lines do not count. More than 20 differing
    // pixels are required, so a few stray ones do not pass for a mark.
    for (int x = 2; x < 20; ++x)
        for (int y = 2; y < bia.height() - 2; ++y)
            diferentes += imagem.pixelColor(bia.left() + x, bia.top() + y) !=
                                  imagem.pixelColor(ana.left() + x, ana.top() + y)
                              ? 1
                              : 0;
    EXPECT_GT(diferentes, 20);

    // Its tool tip is the message.
    QHelpEvent dica(QEvent::ToolTip, bia.center(), t->viewport()->mapToGlobal(bia.center()));
    // Sent straight to the viewport, which skips the hover delay; the tip's text is then read from
    // Qt's single shared tool tip.
    QApplication::sendEvent(t->viewport(), &dica);
    EXPECT_EQ(QToolTip::text(), "Saldo negativo");
    saveScreenshot(form, "GridValidationIcon");

    // An edit that mends the value takes the mark away.
    ds->locate("NOME", "Bia");
    ds->edit();
    ds->fieldByName("SALDO").setAsString("3");
    ds->post();
    // Read right after the post with no wait, so the validation must already see the stored 3
    // instead of an earlier result.
    EXPECT_EQ(view->validationError(1, saldo), std::nullopt);
}
