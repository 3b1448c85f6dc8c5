#pragma once

#include <QAbstractProxyModel>
#include <QHash>
#include <QPersistentModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace zol {

// The rows a grid view shows once it is grouped: a group row for every distinct value of
// the first grouped column, under it a group row for every value of the next one, and the
// records under the last level, each group expanded or collapsed. The source is the view's
// sorted rows (grouped columns sort first), so a group's records are a run of source rows;
// the dataset is never touched. Without grouped columns every source row is shown as it is.
//
// The model is flat (group rows and record rows in one list) so that the table, its current
// row, selection, editors and navigator work on it as on any table model. Group rows carry
// GroupRowRole and the roles below; record rows answer what the source answers.
class GridGroupModel final : public QAbstractProxyModel {
    Q_OBJECT
public:
    enum Roles {
        GroupRowRole = Qt::UserRole + 64,  // true on group rows
        GroupLevelRole,                    // 0 for the first grouped column
        GroupExpandedRole,
    };

    // One group: its level, the run of source rows it holds (inclusive) and its place in
    // the tree.
    struct Group {
        int level = 0;
        int parent = -1;
        int first = 0, last = 0;
        QVariant key;
        QString path;  // the keys from the first level to this one, as text
        bool expanded = true;
        std::vector<int> children;
        int recordCount() const { return last - first + 1; }
    };

    explicit GridGroupModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

    // What grouping reads of a source row: its key in a column, and whether two keys are
    // one group (by default QVariant equality). Rows `isLoose` says yes to stay outside
    // the groups, after them (a row being inserted).
    std::function<QVariant(int sourceRow, int column)> keyOf;
    std::function<bool(int column, const QVariant& a, const QVariant& b)> sameKey;
    std::function<bool(int sourceRow)> isLoose;
    // The text a group row shows.
    std::function<QString(const Group& group)> groupText;

    // The source columns grouped, first level first. Taken at the source's next layout
    // change (the sort that must come with a new grouping) or at once with regroup().
    void setGroupColumns(const std::vector<int>& columns);
    const std::vector<int>& groupColumns() const { return columns_; }
    bool isGrouped() const { return !columns_.empty(); }
    // Builds the groups again from the source as it is now.
    void regroup();
    // Changes of the source between these two reach the views as one change of the layout,
    // however many scattered runs of rows they hide or show (a filter typed or cleared).
    void beginSourceChange() { beginLayout(); }
    void endSourceChange() { endLayout(true); }

    // ---- Rows
    bool isGroupRow(int row) const;
    int groupIndexOfRow(int row) const;  // -1 for a record row
    const Group& group(int index) const { return groups_[std::size_t(index)]; }
    int groupCount() const { return int(groups_.size()); }
    int sourceRowOf(int row) const;                 // -1 for a group row
    int rowOfSource(int sourceRow) const;           // -1 while its group is collapsed
    int rowOfGroup(int group) const;                // -1 while an ancestor is collapsed
    int deepestGroupOfSource(int sourceRow) const;  // -1 when ungrouped or loose

    // ---- Expanding
    void setExpanded(int group, bool expanded);
    void setAllExpanded(bool expanded);
    // Expands the groups that hold the source row, so that it is shown.
    void reveal(int sourceRow);
    // The collapsed groups, each as its keys from the first level down (as text); groups
    // made later start collapsed when listed here, expanded otherwise.
    std::vector<QStringList> collapsedGroups() const;
    void setCollapsedGroups(const std::vector<QStringList>& groups);

    // ---- QAbstractProxyModel
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // After the groups were built again (a new grouping, a sort, a filter, new rows).
    void regrouped();

private:
    struct Shown {
        int group = -1;      // a group row
        int sourceRow = -1;  // a record row
    };

    void build();    // groups_ from the source and columns_
    void flatten();  // rows_ and shownOfSource_ from groups_
    void appendShown(int group);
    int shownCount(int group) const;  // rows a group adds below its own while expanded
    void beginLayout();
    void endLayout(bool rebuild);
    // Rows the source inserts or removes come as a change of the layout: grouped, or
    // inside a change already under way.
    bool rowsAsLayout() const { return isGrouped() || layoutDepth_ > 0; }
    void connectSource(QAbstractItemModel* source);

    std::vector<int> columns_, pendingColumns_;
    bool columnsPending_ = false;
    std::vector<Group> groups_;
    std::vector<int> roots_;
    std::vector<int> loose_;
    std::vector<Shown> rows_;
    std::vector<int> shownOfSource_;
    std::vector<int> shownOfGroup_;
    QSet<QString> collapsed_;
    std::vector<QMetaObject::Connection> connections_;
    // Indexes the views hold across a change of the source, as source indexes.
    QModelIndexList layoutProxy_;
    std::vector<QPersistentModelIndex> layoutSource_;
    std::vector<std::optional<QString>> layoutGroup_;  // the path of a group row held
    int layoutDepth_ = 0;
};

}  // namespace zol
