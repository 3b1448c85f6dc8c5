/*
 * Presents a flat source model as rows in which group rows stand above their records, or passes
 * the rows straight through when there is no grouping. build() scans the source into a tree of
 * runs with equal keys, and flatten() lists the visible part of it in rows_, with reverse lookups
 * from source rows and groups. Equal keys that are not adjacent form separate groups, so the
 * source should come sorted by the group columns. Rebuilding happens inside a model reset or a
 * beginLayout()/endLayout() pair. Collapsed groups are remembered by path, since group indexes
 * change with every build.
 */
#include "framework/ui/grid/GridGrouping.h"

#include <algorithm>

namespace zol {
namespace {

// Joins the key texts from the outermost group inwards into a path, and splits them again in
// collapsedGroups(); key texts must not contain it.
const QChar kPathSeparator(0x1F);

}  // namespace

GridGroupModel::GridGroupModel(QObject* parent) : QAbstractProxyModel(parent) {}

void GridGroupModel::setSourceModel(QAbstractItemModel* source)
{
    // The old source's connections go before the new source is set, or its signals would still
    // drive this model. collapsed_ is kept, so matching paths stay collapsed under the new source.
    beginResetModel();
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source)
        connectSource(source);
    build();
    flatten();
    endResetModel();
}

void GridGroupModel::connectSource(QAbstractItemModel* source)
{
    // Keeps each connection so that setSourceModel() can cut it later.
    auto on = [&](auto signal, auto slot) {
        connections_.push_back(connect(source, signal, this, slot));
    };
    // Without grouping every change goes through as it came; grouped (or within a change
    // of the source under way), a change of rows is a change of the layout: the groups are
    // built again and the views' indexes follow their records (and group rows their group).
    on(&QAbstractItemModel::dataChanged,
       [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
           if (!isGrouped()) {
               emit dataChanged(index(topLeft.row(), topLeft.column()),
                                index(bottomRight.row(), bottomRight.column()), roles);
           } else if (!rows_.empty()) {
               // A record's value may change what its group rows sum up.
               emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
           }
       });
    // The rows' headers carry only the marks of the current and the new-item row, which
    // the view repaints itself: passed on, each move of the current record would make a
    // table whose rows take their contents' height measure every row again.
    on(&QAbstractItemModel::headerDataChanged,
       [this](Qt::Orientation orientation, int first, int last) {
           if (orientation == Qt::Horizontal)
               emit headerDataChanged(orientation, first, last);
       });
    // Only top-level rows count, as this model is flat. Both halves of a change must take the same
    // branch here and in rowsInserted, because Qt requires begin and end calls to pair up.
    on(&QAbstractItemModel::rowsAboutToBeInserted,
       [this](const QModelIndex& parent, int first, int last) {
           if (parent.isValid())
               return;
           if (rowsAsLayout())
               beginLayout();
           else
               beginInsertRows(QModelIndex(), first, last);
       });
    on(&QAbstractItemModel::rowsInserted, [this](const QModelIndex& parent, int, int) {
        if (parent.isValid())
            return;
        if (rowsAsLayout())
            endLayout(true);
        else
            endInsertRows();
    });
    on(&QAbstractItemModel::rowsAboutToBeRemoved,
       [this](const QModelIndex& parent, int first, int last) {
           if (parent.isValid())
               return;
           if (rowsAsLayout())
               beginLayout();
           else
               beginRemoveRows(QModelIndex(), first, last);
       });
    on(&QAbstractItemModel::rowsRemoved, [this](const QModelIndex& parent, int, int) {
        if (parent.isValid())
            return;
        if (rowsAsLayout())
            endLayout(true);
        else
            endRemoveRows();
    });
    // Moves go through as layout changes even without grouping.
    on(&QAbstractItemModel::rowsAboutToBeMoved, [this] { beginLayout(); });
    on(&QAbstractItemModel::rowsMoved, [this] { endLayout(true); });
    on(&QAbstractItemModel::layoutAboutToBeChanged, [this] { beginLayout(); });
    on(&QAbstractItemModel::layoutChanged, [this] { endLayout(true); });
    on(&QAbstractItemModel::modelAboutToBeReset, [this] { beginResetModel(); });
    on(&QAbstractItemModel::modelReset, [this] {
        build();
        flatten();
        endResetModel();
        // Emitted after the reset has ended, so that listeners read the new rows.
        if (isGrouped())
            emit regrouped();
    });
    // A change of columns resets the whole model, since the group keys are read by column number.
    const auto antes = [this] { beginResetModel(); };
    const auto depois = [this] {
        build();
        flatten();
        endResetModel();
    };
    on(&QAbstractItemModel::columnsAboutToBeInserted, antes);
    on(&QAbstractItemModel::columnsInserted, depois);
    on(&QAbstractItemModel::columnsAboutToBeRemoved, antes);
    on(&QAbstractItemModel::columnsRemoved, depois);
}

// ---------------------------------------------------------------- grouping

void GridGroupModel::setGroupColumns(const std::vector<int>& columns)
{
    // Takes effect at the next build(), for instance through regroup(); until then columns_ still
    // agrees with the groups and rows in place. Setting the columns already in use clears a
    // pending change.
    pendingColumns_ = columns;
    columnsPending_ = pendingColumns_ != columns_;
}

void GridGroupModel::regroup()
{
    beginLayout();
    endLayout(true);
}

// Makes one pass over the source. With one group column and the keys A, A, B it yields a group of
// records 0 to 1 and one of record 2. Groups refer to each other by index, as pointers would break
// when groups_ grows.
void GridGroupModel::build()
{
    if (columnsPending_) {
        columns_ = pendingColumns_;
        columnsPending_ = false;
    }
    groups_.clear();
    roots_.clear();
    loose_.clear();
    QAbstractItemModel* source = sourceModel();
    if (columns_.empty() || !source)
        return;
    const int n = source->rowCount();
    const int levels = int(columns_.size());
    // The sameKey and keyOf hooks are optional; without them the source's display values are
    // compared as they are.
    const auto same = [this](int column, const QVariant& a, const QVariant& b) {
        return sameKey ? sameKey(column, a, b) : a == b;
    };
    const auto key = [&](int row, int column) {
        return keyOf ? keyOf(row, column) : source->index(row, column).data();
    };
    // The group now open at each level, -1 until the first grouped record.
    std::vector<int> open(std::size_t(levels), -1);
    for (int r = 0; r < n; ++r) {
        if (isLoose && isLoose(r)) {
            loose_.push_back(r);
            continue;
        }
        // Finds the outermost level whose key changes; from there inwards new groups open, even
        // where an inner key is equal. With the keys (A,1), (A,2), (B,2), the second record opens
        // a group at level 1, while the third opens B and a new 2 beneath it.
        int level = 0;
        QVariant k;
        for (; level < levels; ++level) {
            if (open[std::size_t(level)] < 0)
                break;
            k = key(r, columns_[std::size_t(level)]);
            if (!same(columns_[std::size_t(level)],
                      groups_[std::size_t(open[std::size_t(level)])].key, k))
                break;
        }
        for (int l = level; l < levels; ++l) {
            Group g;
            g.level = l;
            g.parent = l > 0 ? open[std::size_t(l - 1)] : -1;
            g.first = g.last = r;
            // k holds this level's key only if the loop above stopped at a comparison, which an
            // already open group tells; otherwise the key is read. The test must come before open
            // is overwritten below.
            g.key = l == level && open[std::size_t(l)] >= 0 ? k : key(r, columns_[std::size_t(l)]);
            const QString texto = g.key.toString();
            g.path = g.parent >= 0 ? groups_[std::size_t(g.parent)].path + kPathSeparator + texto
                                   : texto;
            g.expanded = !collapsed_.contains(g.path);
            const int indice = int(groups_.size());
            if (g.parent >= 0)
                groups_[std::size_t(g.parent)].children.push_back(indice);
            else
                roots_.push_back(indice);
            groups_.push_back(std::move(g));
            open[std::size_t(l)] = indice;
        }
        // Extends the open group of every level, not just the new ones, to include this record.
        for (int l = 0; l < levels; ++l)
            groups_[std::size_t(open[std::size_t(l)])].last = r;
    }
}

// Each entry of rows_ names either a group or a source row, with -1 in the other place. If records
// 0 and 1 are in an expanded group and record 2 in a collapsed one, the rows are group 0, record
// 0, record 1, group 1; shownOfSource_ is then 1, 2, -1 and shownOfGroup_ is 0, 3.
void GridGroupModel::flatten()
{
    rows_.clear();
    shownOfSource_.clear();
    shownOfGroup_.assign(groups_.size(), -1);
    if (!isGrouped())
        return;
    shownOfSource_.assign(std::size_t(sourceModel()->rowCount()), -1);
    for (int root : roots_)
        appendShown(root);
    // Loose records follow after all the groups, whatever their place in the source.
    for (int r : loose_) {
        shownOfSource_[std::size_t(r)] = int(rows_.size());
        rows_.push_back({-1, r});
    }
}

// Walks depth first. Stopping at a collapsed group leaves -1 in the lookups for everything beneath
// it; records are listed by the innermost groups, which have no children.
void GridGroupModel::appendShown(int group)
{
    const Group& g = groups_[std::size_t(group)];
    shownOfGroup_[std::size_t(group)] = int(rows_.size());
    rows_.push_back({group, -1});
    if (!g.expanded)
        return;
    if (g.children.empty()) {
        for (int r = g.first; r <= g.last; ++r) {
            shownOfSource_[std::size_t(r)] = int(rows_.size());
            rows_.push_back({-1, r});
        }
        return;
    }
    for (int child : g.children)
        appendShown(child);
}

// Must agree with the rows appendShown() adds below the group row, because setExpanded() announces
// that many. An expanded group with one open child of 3 records and one collapsed child gives 1 +
// 3 + 1 + 0 = 5.
int GridGroupModel::shownCount(int group) const
{
    const Group& g = groups_[std::size_t(group)];
    if (!g.expanded)
        return 0;
    if (g.children.empty())
        return g.recordCount();
    int count = 0;
    for (int child : g.children)
        count += 1 + shownCount(child);
    return count;
}

// ---------------------------------------------------------------- rows

bool GridGroupModel::isGroupRow(int row) const
{
    return groupIndexOfRow(row) >= 0;
}

// Gives -1 for record rows, for rows out of range and whenever there is no grouping.
int GridGroupModel::groupIndexOfRow(int row) const
{
    if (!isGrouped() || row < 0 || row >= int(rows_.size()))
        return -1;
    return rows_[std::size_t(row)].group;
}

// Without grouping the rows are the source's own, checked for range; with grouping a group row
// gives -1.
int GridGroupModel::sourceRowOf(int row) const
{
    if (!isGrouped())
        return row >= 0 && sourceModel() && row < sourceModel()->rowCount() ? row : -1;
    return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)].sourceRow : -1;
}

// A record inside a collapsed group has no row and gives -1, though deepestGroupOfSource() still
// finds it.
int GridGroupModel::rowOfSource(int sourceRow) const
{
    if (!isGrouped())
        return sourceRow >= 0 && sourceModel() && sourceRow < sourceModel()->rowCount() ? sourceRow
                                                                                        : -1;
    return sourceRow >= 0 && sourceRow < int(shownOfSource_.size())
               ? shownOfSource_[std::size_t(sourceRow)]
               : -1;
}

int GridGroupModel::rowOfGroup(int group) const
{
    return group >= 0 && group < int(shownOfGroup_.size()) ? shownOfGroup_[std::size_t(group)] : -1;
}

int GridGroupModel::deepestGroupOfSource(int sourceRow) const
{
    // The groups of a level lie in source order: a binary search at each level.
    const std::vector<int>* level = &roots_;
    int found = -1;
    while (level && !level->empty()) {
        // Finds the first group starting after the record; the one before it is the candidate.
        // With groups starting at 0, 3 and 5, record 4 leads to the group at 3. The check against
        // last then rejects a record beyond that group's end.
        const auto it = std::upper_bound(
            level->begin(), level->end(), sourceRow,
            [this](int row, int g) { return row < groups_[std::size_t(g)].first; });
        if (it == level->begin())
            break;
        const int g = *std::prev(it);
        if (sourceRow > groups_[std::size_t(g)].last)
            break;
        found = g;
        level = &groups_[std::size_t(g)].children;
    }
    return found;
}

// ---------------------------------------------------------------- expanding

void GridGroupModel::setExpanded(int group, bool expanded)
{
    if (group < 0 || group >= int(groups_.size()))
        return;
    Group& g = groups_[std::size_t(group)];
    if (g.expanded == expanded)
        return;
    // Remembered by path, so the state outlasts the next build().
    if (expanded)
        collapsed_.remove(g.path);
    else
        collapsed_.insert(g.path);
    // Inside a collapsed parent the group has no row, so the flag changes without announcing rows;
    // it shows once the parent opens.
    const int row = rowOfGroup(group);
    if (row < 0) {
        g.expanded = expanded;
        return;
    }
    if (expanded) {
        // The flag is set before counting, since shownCount() gives 0 for a collapsed group. On
        // collapsing, below, the count comes first for the same reason. A group holds at least one
        // record, so the range announced is not empty.
        g.expanded = true;
        const int added = shownCount(group);
        beginInsertRows(QModelIndex(), row + 1, row + added);
        flatten();
        endInsertRows();
    } else {
        const int removed = shownCount(group);
        beginRemoveRows(QModelIndex(), row + 1, row + removed);
        g.expanded = false;
        flatten();
        endRemoveRows();
    }
    // The group row stays in place, but its GroupExpandedRole has changed.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void GridGroupModel::setAllExpanded(bool expanded)
{
    beginLayout();
    // Also forgets paths that match no current group. Collapsing then records every group at every
    // level, so inner groups stay closed when an outer one is opened.
    collapsed_.clear();
    for (Group& g : groups_) {
        g.expanded = expanded;
        if (!expanded)
            collapsed_.insert(g.path);
    }
    flatten();
    endLayout(false);
}

void GridGroupModel::reveal(int sourceRow)
{
    // Collects the chain from the innermost group outwards and opens it in reverse, so each
    // group's row is already visible when its turn comes. The indexes stay valid because
    // setExpanded() does not rebuild the groups.
    std::vector<int> chain;
    for (int g = deepestGroupOfSource(sourceRow); g >= 0; g = groups_[std::size_t(g)].parent)
        chain.push_back(g);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        setExpanded(*it, true);
}

std::vector<QStringList> GridGroupModel::collapsedGroups() const
{
    QStringList paths(collapsed_.begin(), collapsed_.end());
    // Sorted so that the same set of paths gives the same list each time.
    paths.sort();
    std::vector<QStringList> groups;
    for (const QString& p : paths)
        groups.push_back(p.split(kPathSeparator));
    return groups;
}

void GridGroupModel::setCollapsedGroups(const std::vector<QStringList>& groups)
{
    // Paths without a matching group are kept too, and build() applies them when such a group
    // appears.
    collapsed_.clear();
    for (const QStringList& keys : groups)
        collapsed_.insert(keys.join(kPathSeparator));
    beginLayout();
    for (Group& g : groups_)
        g.expanded = !collapsed_.contains(g.path);
    flatten();
    endLayout(false);
}

// ---------------------------------------------------------------- layout changes

void GridGroupModel::beginLayout()
{
    // Nested changes just count; the outermost pair does the work and emits the signals.
    if (layoutDepth_++ > 0)
        return;
    // Emitted before the indexes are collected, as receivers may create persistent indexes in
    // response.
    emit layoutAboutToBeChanged();
    layoutProxy_ = persistentIndexList();
    layoutSource_.clear();
    layoutGroup_.clear();
    for (const QModelIndex& i : layoutProxy_) {
        const int g = groupIndexOfRow(i.row());
        // Must run while the old rows_ still stands. A record is remembered by its source index
        // and a group row by its path, as neither row numbers nor group indexes survive a rebuild.
        layoutSource_.emplace_back(g < 0 ? mapToSource(i) : QModelIndex());
        layoutGroup_.push_back(g < 0 ? std::nullopt
                                     : std::optional<QString>(groups_[std::size_t(g)].path));
    }
}

void GridGroupModel::endLayout(bool rebuild)
{
    if (--layoutDepth_ > 0)
        return;
    // The pending test matters when grouping starts from none: columns_ is still empty until
    // build() takes the new ones. In nested calls the outermost call's rebuild flag decides.
    if (rebuild && (isGrouped() || columnsPending_)) {
        build();
        flatten();
    }
    QHash<QString, int> groupOfPath;
    if (std::any_of(layoutGroup_.begin(), layoutGroup_.end(),
                    [](const auto& p) { return p.has_value(); }))
        for (int g = 0; g < int(groups_.size()); ++g)
            groupOfPath.insert(groups_[std::size_t(g)].path, g);
    QModelIndexList to;
    for (std::size_t i = 0; i < std::size_t(layoutProxy_.size()); ++i) {
        const int column = layoutProxy_[qsizetype(i)].column();
        if (layoutGroup_[i]) {
            // A group that is gone or hidden gives -1, and its index becomes invalid. Each entry
            // of the new list must keep the position of its old index, as
            // changePersistentIndexList() pairs them by order.
            const int row = rowOfGroup(groupOfPath.value(*layoutGroup_[i], -1));
            to << (row >= 0 ? index(row, column) : QModelIndex());
        } else {
            to << mapFromSource(layoutSource_[i]);
        }
    }
    changePersistentIndexList(layoutProxy_, to);
    layoutProxy_.clear();
    layoutSource_.clear();
    layoutGroup_.clear();
    emit layoutChanged();
    if (isGrouped())
        emit regrouped();
}

// ---------------------------------------------------------------- the model

QModelIndex GridGroupModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return {};
    // A group row has no counterpart in the source, so it maps to an invalid index.
    const int row = sourceRowOf(proxyIndex.row());
    return row < 0 ? QModelIndex() : sourceModel()->index(row, proxyIndex.column());
}

QModelIndex GridGroupModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    const int row = rowOfSource(sourceIndex.row());
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

QModelIndex GridGroupModel::index(int row, int column, const QModelIndex& parent) const
{
    // Groups are rows, not parents: a valid parent has no children in this model.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridGroupModel::parent(const QModelIndex&) const
{
    return {};
}

int GridGroupModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return isGrouped() ? int(rows_.size()) : sourceModel()->rowCount();
}

int GridGroupModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QVariant GridGroupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int g = groupIndexOfRow(index.row());
    if (g < 0) {
        if (role == GroupRowRole)
            return false;
        // Records lie one level below the innermost groups: with two group columns, groups have
        // levels 0 and 1 and records level 2.
        if (role == GroupLevelRole)
            return int(columns_.size());
        return QAbstractProxyModel::data(index, role);
    }
    const Group& group = groups_[std::size_t(g)];
    switch (role) {
        case Qt::DisplayRole:
            // The column is not looked at, so every cell of a group row gives the same text.
            return groupText ? groupText(group) : group.key.toString();
        case GroupRowRole:
            return true;
        case GroupLevelRole:
            return group.level;
        case GroupExpandedRole:
            return group.expanded;
        default:
            return {};
    }
}

bool GridGroupModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Group rows refuse edits, having no source cell to write to.
    return !isGroupRow(index.row()) && QAbstractProxyModel::setData(index, value, role);
}

Qt::ItemFlags GridGroupModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isGroupRow(index.row()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QAbstractProxyModel::flags(index);
}

QVariant GridGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return {};
    if (orientation == Qt::Horizontal || !isGrouped())
        return sourceModel()->headerData(section, orientation, role);
    // A vertical section is a row as shown and must be translated to the source's; group rows get
    // no header. Columns are the same on both sides and need no translation.
    const int row = sourceRowOf(section);
    return row < 0 ? QVariant() : sourceModel()->headerData(row, orientation, role);
}

}  // namespace zol
