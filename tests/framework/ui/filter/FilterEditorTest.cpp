// The condition editor as the user works it: adding conditions and groups, choosing a
// field and an operator, and what it hands back.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "framework/ui/filter/FilterEditor.h"
#include "tests/support/QtPrinters.h"

using namespace zol;

namespace {

// Drives the condition editor through the widgets in its tree, as a user would, and checks what
// criteria() and criteriaText() give back. The fixture loads these fields before each test, and
// the tests then reach the combos and line edits by tree item and column. Those widgets are looked
// up again after a change, because a new field or operator can replace or remove them. A field's
// place in this list is its index in the field combo: 1 picks the integer, 2 the field with a list
// of items.
const QList<FilterField> kCamposDoEditor = {
    {"T__NOME", "T:Nome", "T", "NOME", "ftString", {}},
    {"T__CODIGO", "T:Código", "T", "CODIGO", "ftInteger", {}},
    {"T__SITUACAO", "T:Situação", "T", "SITUACAO", "ftString", {{"Ativo", "A"}, {"Inativo", "I"}}},
};

// For a condition, column 0 holds the field, 1 the operator, 2 and 3 the values. For a group,
// column 0 holds the "and"/"or" choice.
class Editor : public ::testing::Test {
protected:
    void SetUp() override { editor.setFields(kCamposDoEditor); }

    // Relies on addCondition() and addGroup() leaving the new item current.
    QTreeWidgetItem* ultimo() const { return editor.tree()->currentItem(); }
    QWidget* celula(QTreeWidgetItem* item, int coluna) const
    {
        return editor.tree()->itemWidget(item, coluna);
    }
    // Null when the cell is empty or holds another kind of widget, such as the line edit of a
    // plain value.
    QComboBox* combo(QTreeWidgetItem* item, int coluna) const
    {
        return qobject_cast<QComboBox*>(celula(item, coluna));
    }
    // Uses the operator combo without checking it, so the item must be a condition and not a
    // group.
    QStringList operadores(QTreeWidgetItem* item) const
    {
        QStringList textos;
        for (int i = 0; i < combo(item, 1)->count(); ++i)
            textos << combo(item, 1)->itemText(i);
        return textos;
    }

    FilterEditor editor;
};

TEST_F(Editor, ConditionFollowsItsFieldAndOperator)
{
    editor.addCondition();
    QTreeWidgetItem* c = ultimo();
    ASSERT_NE(combo(c, 0), nullptr);
    EXPECT_TRUE(operadores(c).contains("contém"));
    qobject_cast<QLineEdit*>(celula(c, 2))->setText("Ana");
    EXPECT_EQ(editor.criteria().children.at(0).value, "Ana");

    combo(c, 0)->setCurrentIndex(1);  // an integer: no text patterns, and the value starts again
    EXPECT_FALSE(operadores(c).contains("contém"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(celula(c, 2))->text(), "");

    // findText() gives -1 for a caption that is not there, which would leave the combo with no
    // choice, so these texts must match the captions exactly.
    combo(c, 1)->setCurrentIndex(combo(c, 1)->findText("entre"));
    EXPECT_NE(celula(c, 3), nullptr) << "between takes two values";
    combo(c, 1)->setCurrentIndex(combo(c, 1)->findText("está vazio"));
    // This operator takes no value, so both value cells lose their widgets, including the second
    // one "entre" had just added.
    EXPECT_EQ(celula(c, 2), nullptr);
    EXPECT_EQ(celula(c, 3), nullptr);

    combo(c, 0)->setCurrentIndex(2);  // a list: its items, stored by value
    EXPECT_EQ(combo(c, 1)->currentText(), "está vazio")
        << "the operator stays when the new field has it";
    // The kept operator had no value cell; one that takes a value brings it back, now as a combo
    // of the field's items.
    combo(c, 1)->setCurrentIndex(combo(c, 1)->findText("igual a"));
    QComboBox* valores = combo(c, 2);
    ASSERT_NE(valores, nullptr);
    valores->setCurrentIndex(valores->findText("Inativo"));
    const FilterNode lido = editor.criteria();
    ASSERT_EQ(lido.children.size(), 1u);
    EXPECT_EQ(lido.children[0].field, "T__SITUACAO");
    EXPECT_EQ(lido.children[0].value, "I");
}

TEST_F(Editor, GroupsNestAndTheRootStays)
{
    editor.addCondition();
    editor.addGroup();
    QTreeWidgetItem* grupo = ultimo();
    combo(grupo, 0)->setCurrentIndex(1);  // "or"
    // The first condition goes into the group because the group is current. The second is added
    // while that condition is current and must land beside it, in the same group.
    editor.addCondition();
    editor.addCondition();
    const FilterNode lido = editor.criteria();
    ASSERT_EQ(lido.children.size(), 2u);
    EXPECT_FALSE(lido.any);
    EXPECT_TRUE(lido.children[1].isGroup());
    EXPECT_TRUE(lido.children[1].any);
    EXPECT_EQ(lido.children[1].children.size(), 2u);

    editor.tree()->setCurrentItem(grupo);
    // The group goes with the two conditions inside it, leaving the one added first.
    editor.removeCurrent();
    EXPECT_EQ(editor.criteria().children.size(), 1u);
    // The top-level item is the root group. Removing it must do nothing, and the condition under
    // it must survive, as focusFirstCondition() shows.
    editor.tree()->setCurrentItem(editor.tree()->topLevelItem(0));
    editor.removeCurrent();
    EXPECT_EQ(editor.tree()->topLevelItemCount(), 1);
    EXPECT_TRUE(editor.focusFirstCondition());
    editor.clearCriteria();
    EXPECT_FALSE(editor.focusFirstCondition());
    EXPECT_TRUE(editor.criteria().isEmpty());
}

TEST_F(Editor, CriteriaComeBackAsTheyWereGiven)
{
    FilterNode raiz = FilterNode::group(true);
    raiz.children.push_back(FilterNode::condition("T__NOME", FilterOperator::TerminaCom, "son"));
    FilterNode dentro = FilterNode::group();
    dentro.children.push_back(FilterNode::condition("T__CODIGO", FilterOperator::Entre, "1", "9"));
    dentro.children.push_back(FilterNode::condition("T__SITUACAO", FilterOperator::Diferente, "A"));
    dentro.children.push_back(FilterNode::condition("T__APAGADO", FilterOperator::Igual, "1"));
    raiz.children.push_back(dentro);
    editor.setCriteria(raiz);
    dentro.children.pop_back();  // a field the editor does not have is left out
    // push_back() copied the group into raiz, so the shortened one has to be put back for the
    // expected text to lose the condition too.
    raiz.children.back() = dentro;
    EXPECT_EQ(editor.criteriaText(), filterToText(raiz));
}

}  // namespace
