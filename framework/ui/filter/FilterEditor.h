#pragma once

#include <QList>
#include <QWidget>

#include "framework/ui/filter/FilterCriteria.h"

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zol {

// The condition editor: a tree of groups ("todas" / "qualquer uma" of their items) and
// conditions (field, operator, one or two values) over a list of fields. It stands in for
// the filter control of the grid suite the system was written on; the fields and the
// meaning of the conditions belong to whoever fills it.
class FilterEditor : public QWidget {
    Q_OBJECT
public:
    explicit FilterEditor(QWidget* parent = nullptr);
    ~FilterEditor() override;

    // A new list of fields empties the conditions.
    void setFields(const QList<FilterField>& campos);
    const QList<FilterField>& fields() const { return m_fields; }
    const FilterField* findField(const QString& nome) const;

    FilterNode criteria() const;
    // Conditions on fields the editor does not have are left out.
    void setCriteria(const FilterNode& raiz);
    QString criteriaText() const { return filterToText(criteria()); }
    void setCriteriaText(const QString& texto);
    void clearCriteria();

    // Into the group of the current item (or the group the current condition is in).
    void addCondition();
    void addGroup();
    void removeCurrent();  // the root group stays
    // Focus on the first condition, depth first; false when there is none.
    bool focusFirstCondition();

    QTreeWidget* tree() const { return m_tree; }

signals:
    void criteriaChanged();

private:
    QTreeWidgetItem* addGroupItem(QTreeWidgetItem* pai, bool any);
    QTreeWidgetItem* addConditionItem(QTreeWidgetItem* pai, const FilterNode& condicao);
    void fillNode(QTreeWidgetItem* item, FilterNode& no) const;
    void buildChildren(QTreeWidgetItem* item, const FilterNode& grupo);
    QTreeWidgetItem* currentGroup() const;
    void fieldChosen(QTreeWidgetItem* item);
    void operatorChosen(QTreeWidgetItem* item);
    QWidget* valueEditor(const FilterField* campo, const QString& valor);
    static QString valueOf(QWidget* editor);
    QTreeWidgetItem* firstCondition(QTreeWidgetItem* item) const;

    QList<FilterField> m_fields;
    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_root = nullptr;
    QPushButton* m_addCondition = nullptr;
    QPushButton* m_addGroup = nullptr;
    QPushButton* m_remove = nullptr;
};

}  // namespace zol
