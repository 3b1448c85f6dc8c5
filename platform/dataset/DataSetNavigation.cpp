// Moving through the records, and the order and filter that decide which records there
// are and in what sequence.

#include <algorithm>

#include "platform/dataset/AggregateField.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Expression.h"
#include "platform/dataset/Field.h"

namespace platform {

// ---------------------------------------------------------------- navigation

bool DataSet::isEmpty() const
{
    // An open insert counts as a record even when the view holds none.
    return view_.count() == 0 && state_ != DataSetState::Insert;
}

int DataSet::recordCount() const
{
    return active() ? view_.count() : 0;
}

int DataSet::recNo() const
{
    // Record numbers start at 1; a record being inserted has no number yet.
    if (!active() || state_ == DataSetState::Insert || cursor_ < 0)
        return -1;
    return cursor_ + 1;
}

void DataSet::setCurrentIndex(int index)
{
    // Clamps the index into the view and clears both end flags, so callers wanting bof_ or eof_
    // set it afterwards. An index of -1 becomes 0 if there are rows; in an empty view both flags
    // are true.
    if (view_.count() == 0) {
        cursor_ = -1;
        bof_ = eof_ = true;
        return;
    }
    cursor_ = std::clamp(index, 0, view_.count() - 1);
    bof_ = eof_ = false;
}

int DataSet::indexOfRow(const Row* row) const
{
    return row ? view_.indexOf(row) : -1;
}

void DataSet::internalFirst()
{
    setCurrentIndex(0);
    bof_ = true;
    eof_ = view_.count() == 0;
}

void DataSet::internalLast()
{
    // The last row is known only when all rows are loaded.
    fetchAllRows();
    setCurrentIndex(view_.count() - 1);
    eof_ = true;
    bof_ = view_.count() == 0;
}

void DataSet::first()
{
    requireActive();
    checkBrowseMode();
    doBeforeScroll();
    internalFirst();
    recalculate();
    dataEvent(DataEvent::DataSetChange, nullptr);
    doAfterScroll();
}

void DataSet::last()
{
    requireActive();
    checkBrowseMode();
    doBeforeScroll();
    internalLast();
    recalculate();
    dataEvent(DataEvent::DataSetChange, nullptr);
    doAfterScroll();
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

// Moves as far as it can and returns the signed number of rows passed. With the cursor at 3 of 5
// rows and nothing more to fetch, a distance of 4 moves one row, sets eof_ and returns 1.
int DataSet::moveCursor(int distance)
{
    int moved = 0;
    bof_ = eof_ = false;
    if (view_.count() == 0 && !fetchMoreRows()) {
        bof_ = eof_ = true;
        return 0;
    }
    // The view was empty until the fetch above, so the cursor starts on the first row.
    if (cursor_ < 0)
        cursor_ = 0;
    while (distance > 0) {
        if (cursor_ + 1 < view_.count()) {
            ++cursor_;
            --distance;
            ++moved;
        } else if (!fetchMoreRows()) {
            // Set only on trying to pass the last row, not on reaching it, so a loop that runs
            // until eof_ still visits the last record. A successful fetch just repeats the test.
            eof_ = true;
            break;
        }
    }
    while (distance < 0) {
        if (cursor_ > 0) {
            --cursor_;
            ++distance;
            --moved;
        } else {
            bof_ = true;
            break;
        }
    }
    return moved;
}

int DataSet::moveBy(int distance)
{
    requireActive();
    checkBrowseMode();
    // Tested after checkBrowseMode(), because a post or cancel there can clear the flags. At an
    // end the call returns without scroll events.
    if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_))
        return 0;
    doBeforeScroll();
    const int moved = moveCursor(distance);
    recalculate();
    dataEvent(DataEvent::DataSetScroll, nullptr);
    doAfterScroll();
    return moved;
}

void DataSet::setRecNo(int recNo)
{
    requireActive();
    checkBrowseMode();
    if (recNo < 1)
        recNo = 1;
    // Fetches only until the wanted record is in the view. If the rows run out first,
    // setCurrentIndex() settles on the last one.
    while (recNo > view_.count() && fetchMoreRows()) {
    }
    if (view_.count() == 0 || recNo - 1 == cursor_)
        return;
    doBeforeScroll();
    setCurrentIndex(recNo - 1);
    recalculate();
    dataEvent(DataEvent::DataSetScroll, nullptr);
    doAfterScroll();
}

// ---------------------------------------------------------------- view

bool DataSet::acceptsRow(Row& row)
{
    // The range is tested first and applies even when filtered_ is off.
    if (!inRange(row))
        return false;
    if (!filtered_ || (!filterExpression_ && !onFilterRecord_))
        return true;
    // While the scope lives, the dataset is in Filter state with this row as the scanned one, so
    // the expression and the handler see its values, not the current record's. Both must accept
    // the row.
    ScanScope scope(*this, &row, DataSetState::Filter);
    if (filterExpression_ && !filterExpression_->test())
        return false;
    if (onFilterRecord_ && !onFilterRecord_(*this))
        return false;
    return true;
}

// Rebuilds the row list but leaves cursor_ alone, so callers must place the cursor afterwards, as
// resync() and the filter setters do.
void DataSet::rebuildView()
{
    if (!store_) {
        view_.clear();
        invalidateAggregates();
        return;
    }
    std::vector<Row*> rows;
    rows.reserve(size_t(store_->liveCount()));
    // Decided once, so that an unfiltered view skips the test for every row.
    const bool filtering = range_.applied || (filtered_ && (filterExpression_ || onFilterRecord_));
    for (const auto& row : store_->rows()) {
        if (row->removed || row->status == UpdateStatus::Deleted)
            continue;
        if (filtering && !acceptsRow(*row))
            continue;
        rows.push_back(row);
    }
    view_.assign(std::move(rows));
    invalidateAggregates();
}

void DataSet::rowsAdded()
{
    // Rows the loader appended to the store since the view was built.
    if (!store_)
        return;
    const auto& rows = store_->rows();
    size_t known = 0;
    if (view_.count() > 0 && !view_.ordered()) {
        // Natural order: new rows follow the last row the view holds.
        const Row* last = view_.at(view_.count() - 1);
        // Searched from the back, as the new rows sit at the end. If the last row shown is at
        // index 2 of 5 stored rows, known becomes 3 and rows 3 and 4 are tested.
        for (size_t i = rows.size(); i-- > 0;) {
            if (rows[i] == last) {
                known = i + 1;
                break;
            }
        }
        for (size_t i = known; i < rows.size(); ++i) {
            Row* row = rows[i];
            if (!row->removed && row->status != UpdateStatus::Deleted && acceptsRow(*row))
                view_.append(row);
        }
        invalidateAggregates();
        return;
    }
    // In a sorted view new rows can belong anywhere, so it is built anew and the cursor follows
    // its row. cursor_ is set directly to keep bof_ and eof_ as they are.
    const Row* current = currentRow();
    rebuildView();
    if (current)
        cursor_ = view_.indexOf(current);
}

void DataSet::resync()
{
    requireActive();
    Row* current = currentRow();
    rebuildView();
    // Stays on the same row if it is still shown, otherwise near the same position: a cursor at 7
    // with 5 rows left goes to 4.
    const int index = current ? view_.indexOf(current) : -1;
    if (index >= 0)
        setCurrentIndex(index);
    else
        setCurrentIndex(std::min(std::max(cursor_, 0), view_.count() - 1));
    recalculate();
    dataEvent(DataEvent::DataSetChange, nullptr);
}

void DataSet::invalidateAggregates()
{
    for (Field* f : fields_)
        if (auto* aggregate = dynamic_cast<AggregateField*>(f))
            aggregate->invalidate();
}

QVariant DataSet::evaluateAggregate(const Expression& expression)
{
    // The scope starts without a row; the callback below sets scanRow_ for each index. Only rows
    // in the view count, so filter and range limit the result.
    ScanScope scope(*this, nullptr, DataSetState::Filter);
    // Calculated fields are worked out again for each row, except during a calculation already
    // under way, which would otherwise call itself.
    const bool calc = hasCalculatedFields() && !calculating_;
    return expression.aggregate(view_.count(), [this, calc](int i) {
        scanRow_ = view_.at(i);
        if (calc)
            calculateInto(calcValues_);
    });
}

// ---------------------------------------------------------------- order

QStringList DataSet::indexFields() const
{
    // An index name wins over a field list. An unknown name gives an empty list here, while
    // compileOrder() throws for it.
    if (!indexName_.isEmpty()) {
        if (const IndexDef* def = indexDefs_.find(indexName_))
            return splitFieldNames(def->fields);
        return {};
    }
    return splitFieldNames(indexDefFromFieldList(indexFieldNames_).fields);
}

void DataSet::compileOrder()
{
    IndexDef def;
    if (!indexName_.isEmpty()) {
        const IndexDef* named = indexDefs_.find(indexName_);
        if (!named)
            throw DataSetError(
                QStringLiteral("Index '%1' not found in dataset '%2'").arg(indexName_, name_));
        def = *named;
    } else {
        def = indexDefFromFieldList(indexFieldNames_);
    }
    const QStringList desc = splitFieldNames(def.descFields);
    const QStringList caseIns = splitFieldNames(def.caseInsFields);
    auto listed = [](const QStringList& list, const QString& name) {
        return std::any_of(list.begin(), list.end(), [&](const QString& n) {
            return n.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    std::vector<OrderKey> order;
    for (const QString& name : splitFieldNames(def.fields)) {
        Field& field = fieldByName(name);
        // The sort reads values by slot, so a field without a slot cannot be a key.
        if (field.fieldNo() < 0)
            throw DataSetError(
                QStringLiteral("Field '%1' cannot be used in an index").arg(field.displayName()));
        OrderKey key;
        key.slot = field.fieldNo();
        key.type = field.dataType();
        // The flag on the index turns every key round, the list only those named: for fields A and
        // B with B in descFields, A ascends and B descends.
        key.descending = def.descending || listed(desc, name);
        key.caseInsensitive = def.caseInsensitive || listed(caseIns, name);
        order.push_back(key);
    }
    // Handed over only when all keys are built, so a throw above leaves the old order in the view.
    view_.setOrder(std::move(order));
}

void DataSet::setIndexFieldNames(const QString& names)
{
    if (names == indexFieldNames_ && indexName_.isEmpty())
        return;
    if (active()) {
        checkBrowseMode();
        const QString previous = indexFieldNames_;
        const QString previousName = indexName_;
        indexFieldNames_ = names;
        // A field list and an index name exclude each other; setting one clears the other.
        indexName_.clear();
        // compileOrder() reads the members, so they change first and are put back if it throws.
        try {
            compileOrder();
        } catch (...) {
            indexFieldNames_ = previous;
            indexName_ = previousName;
            throw;
        }
        range_ = Range();  // its keys were values of the old order's fields
        resync();
        return;
    }
    indexFieldNames_ = names;
    indexName_.clear();
}

void DataSet::setIndexName(const QString& name)
{
    // Passing an empty name when none is set returns early and leaves a field list in force.
    if (name == indexName_ && (name.isEmpty() || indexFieldNames_.isEmpty()))
        return;
    if (active()) {
        checkBrowseMode();
        const QString previous = indexName_;
        const QString previousFields = indexFieldNames_;
        indexName_ = name;
        indexFieldNames_.clear();
        try {
            compileOrder();
        } catch (...) {
            indexName_ = previous;
            indexFieldNames_ = previousFields;
            throw;
        }
        // The range keys belonged to the fields of the previous order.
        range_ = Range();
        resync();
        return;
    }
    indexName_ = name;
    indexFieldNames_.clear();
}

// ---------------------------------------------------------------- filter

void DataSet::compileFilter()
{
    // Dropped before compiling, so a failed compile leaves no expression. Blank text or a filter
    // that is off leaves none either.
    filterExpression_.reset();
    if (filtered_ && !filterText_.trimmed().isEmpty())
        filterExpression_ =
            Expression::compile(filterText_, *this, Expression::Mode::Condition, filterOptions_);
}

void DataSet::setFilter(const QString& text)
{
    if (text == filterText_)
        return;
    // Otherwise the text is only stored, and setFiltered() compiles it when an active dataset's
    // filter is switched on.
    if (active() && filtered_) {
        checkBrowseMode();
        const QString previous = filterText_;
        filterText_ = text;
        try {
            compileFilter();
        } catch (...) {
            filterText_ = previous;
            // The failed attempt already dropped the old expression, so it is compiled again from
            // the old text.
            compileFilter();
            throw;
        }
        rebuildView();
        // The old cursor may lie outside the new view, so the dataset goes to its first record.
        first();
        return;
    }
    filterText_ = text;
}

void DataSet::setFiltered(bool on)
{
    if (on == filtered_)
        return;
    if (active()) {
        checkBrowseMode();
        filtered_ = on;
        try {
            compileFilter();
        } catch (...) {
            // compileFilter() reads filtered_, so the flag is restored before the second call.
            filtered_ = !on;
            compileFilter();
            throw;
        }
        rebuildView();
        first();
        return;
    }
    filtered_ = on;
}

void DataSet::setFilterOptions(FilterOptions options)
{
    filterOptions_ = options;
    if (active() && filtered_) {
        checkBrowseMode();
        // The options are compiled into the expression, so new ones need a new compile.
        compileFilter();
        rebuildView();
        first();
    }
}

void DataSet::setOnFilterRecord(std::function<bool(DataSet&)> accept)
{
    onFilterRecord_ = std::move(accept);
    // The handler is called for each row and needs no compiling; rebuilding the view is enough to
    // apply it.
    if (active() && filtered_) {
        checkBrowseMode();
        rebuildView();
        first();
    }
}

}  // namespace platform
