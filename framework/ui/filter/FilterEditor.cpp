/*
 * Edits a filter as a tree whose cells hold live widgets, and those widgets are the working copy
 * of the conditions: criteria() reads them back into a FilterNode, and setCriteria() rebuilds the
 * tree from one. Choosing a field runs fieldChosen, which rebuilds the operator list and goes on
 * to operatorChosen, which creates or removes the value editors. The kind stored in an item's
 * first column tells groups from conditions. The field list has to be set before criteria are
 * loaded, because conditions on unknown fields are dropped and a new list empties the tree.
 */
#include "framework/ui/filter/FilterEditor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zol {
namespace {

// Same order as the header labels set in the constructor. On a group row ColCampo holds the and/or
// combo and the other columns have no editor.
enum Column { ColCampo, ColOperador, ColValor, ColValor2 };
constexpr int kKindRole = Qt::UserRole + 1;
// The kinds start at 1 because an item without stored data reads as 0 through toInt(), which must
// not pass for a group.
constexpr int kGroup = 1;
constexpr int kCondition = 2;

bool isGroupItem(const QTreeWidgetItem* item)
{
    return item && item->data(ColCampo, kKindRole).toInt() == kGroup;
}

}  // namespace

FilterEditor::FilterEditor(QWidget* parent) : QWidget(parent)
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("arvoreCondicoes"));
    m_tree->setColumnCount(4);
    m_tree->setHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Operador"),
                             QStringLiteral("Valor"), QStringLiteral("Até")});
    m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_tree->setColumnWidth(ColCampo, 300);
    m_tree->setColumnWidth(ColOperador, 150);
    m_tree->setColumnWidth(ColValor, 180);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);

    m_addCondition = new QPushButton(QStringLiteral("Adicionar condição"), this);
    m_addGroup = new QPushButton(QStringLiteral("Adicionar grupo"), this);
    m_remove = new QPushButton(QStringLiteral("Remover"), this);
    connect(m_addCondition, &QPushButton::clicked, this, &FilterEditor::addCondition);
    connect(m_addGroup, &QPushButton::clicked, this, &FilterEditor::addGroup);
    connect(m_remove, &QPushButton::clicked, this, &FilterEditor::removeCurrent);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(m_addCondition);
    botoes->addWidget(m_addGroup);
    botoes->addWidget(m_remove);
    botoes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    layout->addLayout(botoes);

    // The root is an ordinary group item without a parent. Later loads replace its children and
    // its combo setting but keep the item itself, so m_root stays valid.
    m_root = addGroupItem(nullptr, false);
}

FilterEditor::~FilterEditor() = default;

void FilterEditor::setFields(const QList<FilterField>& campos)
{
    // Existing rows hold combos filled from the old list, so they are discarded rather than
    // adapted.
    m_fields = campos;
    clearCriteria();
}

// Ignores case and returns the first match, or null. The pointer leads into m_fields, so it must
// not be kept across a setFields call.
const FilterField* FilterEditor::findField(const QString& nome) const
{
    for (const FilterField& campo : m_fields)
        if (campo.name.compare(nome, Qt::CaseInsensitive) == 0)
            return &campo;
    return nullptr;
}

void FilterEditor::clearCriteria()
{
    setCriteria(FilterNode::group());
}

// A null parent makes a top-level item, which is how the root is built. The combo carries the any
// flag as item data, and fillNode reads that back, so the captions can change without affecting
// the criteria.
QTreeWidgetItem* FilterEditor::addGroupItem(QTreeWidgetItem* pai, bool any)
{
    auto* item = pai ? new QTreeWidgetItem(pai) : new QTreeWidgetItem(m_tree);
    item->setData(ColCampo, kKindRole, kGroup);
    item->setFirstColumnSpanned(false);
    auto* juncao = new QComboBox;
    juncao->addItem(QStringLiteral("Todas as condições (e)"), false);
    juncao->addItem(QStringLiteral("Qualquer condição (ou)"), true);
    juncao->setCurrentIndex(any ? 1 : 0);
    // Connected after the initial index is set, so building a group sends no signal of its own.
    connect(juncao, &QComboBox::currentIndexChanged, this, &FilterEditor::criteriaChanged);
    m_tree->setItemWidget(item, ColCampo, juncao);
    item->setExpanded(true);
    return item;
}

// Builds the row in order of dependency: field combo, operator combo (through fieldChosen), stored
// operator, stored values. Each step looks up the widget that an earlier one put in the tree. An
// empty or unknown field name falls back to the first field.
QTreeWidgetItem* FilterEditor::addConditionItem(QTreeWidgetItem* pai, const FilterNode& condicao)
{
    auto* item = new QTreeWidgetItem(pai);
    item->setData(ColCampo, kKindRole, kCondition);
    auto* campos = new QComboBox;
    for (const FilterField& campo : m_fields)
        campos->addItem(campo.caption, campo.name);
    // findField ignores case but findData does not, so the combo is searched with the field list's
    // own spelling.
    const FilterField* escolhido = findField(condicao.field);
    campos->setCurrentIndex(escolhido ? campos->findData(escolhido->name)
                                      : (m_fields.isEmpty() ? -1 : 0));
    m_tree->setItemWidget(item, ColCampo, campos);
    pai->setExpanded(true);
    fieldChosen(item);

    if (auto* ops = qobject_cast<QComboBox*>(m_tree->itemWidget(item, ColOperador))) {
        // A result of -1 means the field's type does not offer the stored operator; the one
        // fieldChosen selected then stays.
        const int i = ops->findData(int(condicao.op));
        if (i >= 0)
            ops->setCurrentIndex(i);  // builds the value editors the operator needs
    }
    // Read from the combo, since the fallback may have picked another field than condicao.field.
    // The editors made so far are empty, so those the operator called for are replaced by ones
    // holding the stored values; the tree deletes the widgets it replaces.
    const FilterField* campo = findField(campos->currentData().toString());
    if (m_tree->itemWidget(item, ColValor))
        m_tree->setItemWidget(item, ColValor, valueEditor(campo, condicao.value));
    if (m_tree->itemWidget(item, ColValor2))
        m_tree->setItemWidget(item, ColValor2, valueEditor(campo, condicao.value2));

    // Connected last: a field change discards the value editors, which would lose the values just
    // loaded.
    connect(campos, &QComboBox::currentIndexChanged, this, [this, item] {
        fieldChosen(item);
        emit criteriaChanged();
    });
    return item;
}

// Rebuilds what depends on the field. The current operator survives if the new field's type offers
// it too; otherwise the first one offered is taken.
void FilterEditor::fieldChosen(QTreeWidgetItem* item)
{
    auto* campos = qobject_cast<QComboBox*>(m_tree->itemWidget(item, ColCampo));
    const FilterField* campo = campos ? findField(campos->currentData().toString()) : nullptr;
    auto* anterior = qobject_cast<QComboBox*>(m_tree->itemWidget(item, ColOperador));
    // Has to be read before setItemWidget puts the new combo in place, because the tree then
    // deletes the old one.
    const QVariant opAnterior = anterior ? anterior->currentData() : QVariant();

    auto* ops = new QComboBox;
    for (FilterOperator op : operatorsFor(campo ? campo->dictionaryType : QString()))
        ops->addItem(operatorCaption(op), int(op));
    const int manter = opAnterior.isValid() ? ops->findData(opAnterior) : -1;
    ops->setCurrentIndex(manter >= 0 ? manter : 0);
    // Connected after the index is chosen, so the first selection does not fire it; operatorChosen
    // is called directly below instead.
    connect(ops, &QComboBox::currentIndexChanged, this, [this, item] {
        operatorChosen(item);
        emit criteriaChanged();
    });
    m_tree->setItemWidget(item, ColOperador, ops);
    // Another field may take other values (a list's items): its editors start empty.
    m_tree->removeItemWidget(item, ColValor);
    m_tree->removeItemWidget(item, ColValor2);
    operatorChosen(item);
}

// Matches the editors to the operator's operand count. Going from one value to two keeps the first
// editor with its text and adds an empty second one; going to none removes both. With no operator
// selected the count is 0.
void FilterEditor::operatorChosen(QTreeWidgetItem* item)
{
    auto* ops = qobject_cast<QComboBox*>(m_tree->itemWidget(item, ColOperador));
    const int operandos = ops && ops->currentIndex() >= 0
                              ? operandCount(FilterOperator(ops->currentData().toInt()))
                              : 0;
    auto* campos = qobject_cast<QComboBox*>(m_tree->itemWidget(item, ColCampo));
    const FilterField* campo = campos ? findField(campos->currentData().toString()) : nullptr;
    // The view shows every index widget it has: a value the operator does not take has none.
    for (const int coluna : {int(ColValor), int(ColValor2)}) {
        const bool precisa = operandos >= (coluna == ColValor ? 1 : 2);
        if (precisa && !m_tree->itemWidget(item, coluna))
            m_tree->setItemWidget(item, coluna, valueEditor(campo, QString()));
        else if (!precisa && m_tree->itemWidget(item, coluna))
            m_tree->removeItemWidget(item, coluna);
    }
}

// Choices show their text but carry the value as item data, and the blank first entry means no
// value. The widget is made without a parent; setItemWidget hands it to the tree.
QWidget* FilterEditor::valueEditor(const FilterField* campo, const QString& valor)
{
    if (campo && !campo->choices.isEmpty()) {
        auto* escolha = new QComboBox;
        escolha->addItem(QString(), QString());
        for (const auto& [texto, v] : campo->choices)
            escolha->addItem(texto, v);
        // A value that is not among the choices selects the blank entry, so it is read back as
        // empty.
        const int i = escolha->findData(valor);
        escolha->setCurrentIndex(i >= 0 ? i : 0);
        connect(escolha, &QComboBox::currentIndexChanged, this, &FilterEditor::criteriaChanged);
        return escolha;
    }
    auto* texto = new QLineEdit(valor);
    connect(texto, &QLineEdit::textEdited, this, &FilterEditor::criteriaChanged);
    return texto;
}

// Gives the value behind a choice, not its caption, and an empty string for a null editor.
QString FilterEditor::valueOf(QWidget* editor)
{
    if (auto* escolha = qobject_cast<QComboBox*>(editor))
        return escolha->currentData().toString();
    if (auto* texto = qobject_cast<QLineEdit*>(editor))
        return texto->text();
    return {};
}

// Walks the tree recursively. Empty groups are kept in the result, while conditions without a
// field are dropped by their parent's loop.
void FilterEditor::fillNode(QTreeWidgetItem* item, FilterNode& no) const
{
    if (isGroupItem(item)) {
        auto* juncao = qobject_cast<QComboBox*>(m_tree->itemWidget(item, ColCampo));
        no = FilterNode::group(juncao && juncao->currentData().toBool());
        for (int i = 0; i < item->childCount(); ++i) {
            FilterNode filho;
            fillNode(item->child(i), filho);
            if (filho.isGroup() || !filho.field.isEmpty())
                no.children.push_back(std::move(filho));
        }
        return;
    }
    auto* campos = qobject_cast<QComboBox*>(m_tree->itemWidget(item, ColCampo));
    auto* ops = qobject_cast<QComboBox*>(m_tree->itemWidget(item, ColOperador));
    // A row without a usable field or operator becomes a condition with an empty field name, the
    // mark by which the parent's loop drops it.
    if (!campos || campos->currentIndex() < 0 || !ops || ops->currentIndex() < 0) {
        no = FilterNode::condition(QString(), FilterOperator::Igual);
        return;
    }
    const FilterOperator op = FilterOperator(ops->currentData().toInt());
    no = FilterNode::condition(
        campos->currentData().toString(), op,
        operandCount(op) > 0 ? valueOf(m_tree->itemWidget(item, ColValor)) : QString(),
        operandCount(op) > 1 ? valueOf(m_tree->itemWidget(item, ColValor2)) : QString());
}

FilterNode FilterEditor::criteria() const
{
    FilterNode raiz;
    fillNode(m_root, raiz);
    return raiz;
}

// Recreates the nodes depth first in their stored order. A group whose conditions are all on
// unknown fields still appears, but empty.
void FilterEditor::buildChildren(QTreeWidgetItem* item, const FilterNode& grupo)
{
    for (const FilterNode& filho : grupo.children) {
        if (filho.isGroup())
            buildChildren(addGroupItem(item, filho.any), filho);
        else if (findField(filho.field))
            addConditionItem(item, filho);
    }
}

void FilterEditor::setCriteria(const FilterNode& raiz)
{
    // takeChildren hands the items over to the caller, so they must be deleted here.
    for (QTreeWidgetItem* filho : m_root->takeChildren())
        delete filho;
    if (auto* juncao = qobject_cast<QComboBox*>(m_tree->itemWidget(m_root, ColCampo)))
        juncao->setCurrentIndex(raiz.isGroup() && raiz.any ? 1 : 0);
    // A root that is a single condition is not loaded: the tree is left with an empty "all" group.
    if (raiz.isGroup())
        buildChildren(m_root, raiz);
    // With the root current, the next added condition or group goes to the top level.
    m_tree->setCurrentItem(m_root);
    emit criteriaChanged();
}

void FilterEditor::setCriteriaText(const QString& texto)
{
    setCriteria(
        filterFromText(texto, [this](const QString& nome) { return findField(nome) != nullptr; }));
}

// Does not return null: with no current item, or a condition without a parent, the root is the
// target.
QTreeWidgetItem* FilterEditor::currentGroup() const
{
    QTreeWidgetItem* atual = m_tree->currentItem();
    if (!atual)
        return m_root;
    return isGroupItem(atual) ? atual : (atual->parent() ? atual->parent() : m_root);
}

void FilterEditor::addCondition()
{
    if (m_fields.isEmpty())
        return;
    // The empty field name makes addConditionItem select the first field.
    QTreeWidgetItem* item =
        addConditionItem(currentGroup(), FilterNode::condition(QString(), FilterOperator::Igual));
    m_tree->setCurrentItem(item);
    emit criteriaChanged();
}

void FilterEditor::addGroup()
{
    QTreeWidgetItem* item = addGroupItem(currentGroup(), false);
    // The new group becomes current, so the next condition lands inside it.
    m_tree->setCurrentItem(item);
    emit criteriaChanged();
}

void FilterEditor::removeCurrent()
{
    QTreeWidgetItem* atual = m_tree->currentItem();
    if (!atual || atual == m_root)
        return;
    // Taken before the delete, which also destroys the item's children when it is a group.
    QTreeWidgetItem* pai = atual->parent();
    delete atual;
    m_tree->setCurrentItem(pai ? pai : m_root);
    emit criteriaChanged();
}

QTreeWidgetItem* FilterEditor::firstCondition(QTreeWidgetItem* item) const
{
    if (!isGroupItem(item))
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* achado = firstCondition(item->child(i)))
            return achado;
    return nullptr;
}

bool FilterEditor::focusFirstCondition()
{
    // The tree takes the focus first, so it has it even when there is no condition to go to.
    m_tree->setFocus();
    QTreeWidgetItem* item = firstCondition(m_root);
    if (!item)
        return false;
    m_tree->setCurrentItem(item);
    if (QWidget* campo = m_tree->itemWidget(item, ColCampo))
        campo->setFocus();
    return true;
}

}  // namespace zol
