// Writing the change log back through the provider, and reconciling what the database
// refused.

#include <atomic>

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetField.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/RowStore.h"

namespace platform {

namespace {

std::atomic<quint64> nextAttempt{1};

// A handler that posts and applies again may recurse; deeper than this is a loop.
constexpr int kMaxApplyDepth = 16;

ResolveLevel levelOf(const FieldDefs& defs, const QString& table, const DataSet* shown)
{
    ResolveLevel level;
    level.table = table;
    int ordinal = 0;
    for (int i = 0; i < defs.count(); ++i) {
        const FieldDef& def = defs.at(i);
        if (def.type == FieldType::DataSet) {
            ResolveLevel::Child child;
            child.nestedIndex = ordinal++;
            child.fieldName = def.name;
            const DataSet* detail = nullptr;
            if (shown) {
                if (auto* field = dynamic_cast<DataSetField*>(shown->findField(def.name));
                    field && field->nestedDataSet() && field->nestedDataSet()->active())
                    detail = field->nestedDataSet();
            }
            child.level.push_back(
                levelOf(def.children ? *def.children : FieldDefs(), def.childTableName, detail));
            level.children.push_back(std::move(child));
            continue;
        }
        ResolveColumn column;
        column.name = def.origin.isEmpty() ? def.name : def.origin;
        column.type = def.type;
        column.slot = i;
        column.flags = def.flags;
        level.columns.push_back(column);
    }
    // The fields of a dataset showing these rows say how they are written back.
    if (shown) {
        for (const Field* f : shown->fields()) {
            if (f->fieldNo() < 0 || f->fieldKind() != FieldKind::Data)
                continue;
            for (ResolveColumn& column : level.columns) {
                if (column.slot == f->fieldNo()) {
                    column.flags = f->providerFlags();
                    if (!f->origin().isEmpty())
                        column.name = f->origin();
                }
            }
        }
    }
    return level;
}

const ResolveLevel* findLevel(const ResolveLevel& top, const ApplyFailure& failure)
{
    if (failure.nestedIndex < 0)
        return &top;
    // Depth first: the nested field's name and index find the level.
    for (const ResolveLevel::Child& child : top.children) {
        if (child.nestedIndex == failure.nestedIndex && child.fieldName == failure.nestedFieldName)
            return &child.level.front();
        if (const ResolveLevel* deeper = findLevel(child.level.front(), failure);
            deeper != &child.level.front())
            return deeper;
    }
    return &top;
}

}  // namespace

ResolveLevel ClientDataSet::resolveLevel() const
{
    const QString table = provider_ ? provider_->resolvedTableName() : QString();
    if (table.isEmpty())
        throw DataSetError(
            QStringLiteral("Cannot tell which table the changes of '%1' go to: "
                           "the statement reads no single table and the provider names none")
                .arg(name()));
    return levelOf(fieldDefs(), table, this);
}

ReconcileError ClientDataSet::describe(const ApplyFailure& failure, const ResolveLevel& level) const
{
    ReconcileError error;
    error.message = failure.message;
    error.nativeCode = failure.nativeCode;
    error.updateKind = failure.kind;
    error.tableName = failure.table;
    error.statement = failure.statement;
    error.nestedFieldName = failure.nestedFieldName;
    const Row& row = *failure.row;
    const auto& original = row.originalValues();
    for (const ResolveColumn& c : level.columns) {
        if (c.slot < 0 || size_t(c.slot) >= row.values.size())
            continue;
        error.newValues.insert(c.name, fieldvalue::toExternal(c.type, row.values[size_t(c.slot)]));
        if (row.status != UpdateStatus::Inserted)
            error.oldValues.insert(c.name,
                                   fieldvalue::toExternal(c.type, original[size_t(c.slot)]));
    }
    return error;
}

void ClientDataSet::positionOnFailure(const ApplyFailure& failure, DataSet** nestedDataSet)
{
    *nestedDataSet = nullptr;
    Row* own = failure.masterRow ? failure.masterRow : failure.row;
    const int index = failure.store == rowStore().get() || failure.masterRow ? indexOfRow(own) : -1;
    if (index >= 0 && index != currentIndex()) {
        setCurrentIndex(index);
        recalculate();
        notifyDataEvent(DataEvent::DataSetScroll, nullptr);
    }
    if (failure.masterRow) {
        if (auto* field = dynamic_cast<DataSetField*>(findField(failure.nestedFieldName))) {
            DataSet* detail = field->nestedDataSet();
            if (detail && detail->active() && detail->rowStore().get() == failure.store) {
                const int at = detail->view().indexOf(failure.row);
                if (at >= 0) {
                    detail->setCurrentIndex(at);
                    detail->recalculate();
                    detail->notifyDataEvent(DataEvent::DataSetScroll, nullptr);
                }
                *nestedDataSet = detail;
            }
        }
    }
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    requireActive();
    if (isNestedDetail())
        throw DataSetError(
            QStringLiteral("Nested dataset '%1' is applied with its master").arg(name()));
    checkBrowseMode();
    if (!provider_)
        throw DataSetError(QStringLiteral("%1: Missing data provider").arg(name()));
    if (changeCount() == 0)
        return 0;
    if (applyDepth_ >= kMaxApplyDepth)
        throw DataSetError(
            QStringLiteral(
                "Applying the changes of '%1' went %2 levels deep inside reconcile handlers")
                .arg(name())
                .arg(kMaxApplyDepth));
    const ResolveLevel level = resolveLevel();
    const quint64 attempt = nextAttempt++;
    std::shared_ptr<RowStore> store = rowStore();
    struct Scope {
        ClientDataSet& ds;
        RowStore& store;
        Scope(ClientDataSet& d, RowStore& s) : ds(d), store(s)
        {
            ++ds.applyDepth_;
            store.pin();
        }
        ~Scope()
        {
            store.unpin();
            --ds.applyDepth_;
        }
    } scope(*this, *store);

    const ApplyOutcome outcome = provider_->apply(level, *store, maxErrors, attempt);
    if (!outcome.rolledBack) {
        for (const ReadBack& read : outcome.readBack)
            for (const auto& [slot, value] : read.values)
                if (size_t(slot) < read.row->values.size())
                    read.row->values[size_t(slot)] = value;
        for (const auto& [rows, row] : outcome.applied)
            rows->accept(*row);
    }
    resync();

    for (const ApplyFailure& failure : outcome.failures) {
        Row& row = *failure.row;
        // A handler that applied again may have written this row already.
        if (row.removed || row.applyAttempt != attempt || !row.inLog())
            continue;
        if (!active() || rowStore() != store)
            break;
        DataSet* nested = nullptr;
        positionOnFailure(failure, &nested);
        const ResolveLevel& rowLevel = *findLevel(level, failure);
        ReconcileError error = describe(failure, rowLevel);
        error.nestedDataSet = nested;
        ReconcileAction action = ReconcileAction::Skip;
        doOnReconcileError(error, failure.kind, action);
        if (!active() || rowStore() != store)
            break;
        if (row.removed || row.applyAttempt != attempt || !row.inLog()) {
            if (action == ReconcileAction::Abort)
                break;
            continue;
        }
        switch (action) {
            case ReconcileAction::Skip:
            case ReconcileAction::Correct:
                break;
            case ReconcileAction::Abort:
                break;
            case ReconcileAction::Merge:
                failure.store->accept(row);
                break;
            case ReconcileAction::Cancel:
                failure.store->revert(row);
                break;
            case ReconcileAction::Refresh:
                if (row.status == UpdateStatus::Inserted || !provider_->refresh(rowLevel, row))
                    failure.store->discard(row);
                else
                    failure.store->accept(row);
                break;
        }
        if (action == ReconcileAction::Abort)
            break;
    }
    if (active())
        resync();
    return int(outcome.failures.size());
}

void ClientDataSet::refreshRecord()
{
    requireActive();
    checkBrowseMode();
    if (!provider_)
        throw DataSetError(QStringLiteral("%1: Missing data provider").arg(name()));
    Row* row = currentRow();
    if (!row)
        return;
    if (row->status == UpdateStatus::Inserted)
        throw DataSetError(
            QStringLiteral("The record of '%1' is not in the database yet").arg(name()));
    const ResolveLevel level = resolveLevel();
    if (!provider_->refresh(level, *row)) {
        rowStore()->discard(*row);
    } else {
        rowStore()->accept(*row);
    }
    resync();
}

}  // namespace platform
