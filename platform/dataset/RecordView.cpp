#include "platform/dataset/RecordView.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "platform/dataset/FieldValue.h"
#include "platform/dataset/RowStore.h"

namespace platform {

void RecordView::setOrder(std::vector<OrderKey> order)
{
    order_ = std::move(order);
    numericFirstKey_ = false;
    if (!order_.empty()) {
        const FieldType t = order_.front().type;
        numericFirstKey_ = isIntegerType(t) || isDateTimeType(t) || t == FieldType::Float ||
                           t == FieldType::Currency || t == FieldType::Boolean;
    }
    firstKeys_.clear();
}

double RecordView::numberOf(FieldType type, const QVariant& stored)
{
    if (!stored.isValid())
        return -std::numeric_limits<double>::infinity();  // nulls sort first
    if (isIntegerType(type) || type == FieldType::Currency)
        return double(stored.toLongLong());  // monotonic: equal doubles may hide different integers
    if (type == FieldType::Boolean)
        return stored.toBool() ? 1.0 : 0.0;
    return stored.toDouble();
}

double RecordView::firstKeyOf(const Row& row) const
{
    const OrderKey& k = order_.front();
    return numberOf(k.type, row.values[size_t(k.slot)]);
}

void RecordView::clear()
{
    rows_.clear();
    firstKeys_.clear();
}

void RecordView::assign(std::vector<Row*> rows)
{
    rows_ = std::move(rows);
    if (ordered())
        std::stable_sort(rows_.begin(), rows_.end(),
                         [this](const Row* a, const Row* b) { return compareRows(*a, *b) < 0; });
    firstKeys_.clear();
    if (numericFirstKey_) {
        firstKeys_.reserve(rows_.size());
        for (const Row* row : rows_)
            firstKeys_.push_back(firstKeyOf(*row));
    }
}

void RecordView::append(Row* row)
{
    rows_.push_back(row);
    if (numericFirstKey_)
        firstKeys_.push_back(firstKeyOf(*row));
}

void RecordView::insertAt(int i, Row* row)
{
    rows_.insert(rows_.begin() + i, row);
    if (numericFirstKey_)
        firstKeys_.insert(firstKeys_.begin() + i, firstKeyOf(*row));
}

void RecordView::removeAt(int i)
{
    rows_.erase(rows_.begin() + i);
    if (numericFirstKey_)
        firstKeys_.erase(firstKeys_.begin() + i);
}

void RecordView::refreshKey(int i)
{
    if (numericFirstKey_)
        firstKeys_[size_t(i)] = firstKeyOf(*rows_[size_t(i)]);
}

std::pair<int, int> RecordView::searchSpan(const QVariantList& key, int keyCount) const
{
    if (!numericFirstKey_ || keyCount <= 0 || firstKeys_.size() != rows_.size())
        return {0, int(rows_.size())};
    const OrderKey& k = order_.front();
    const double target = numberOf(k.type, key.at(0));
    if (k.descending) {
        const auto range =
            std::equal_range(firstKeys_.begin(), firstKeys_.end(), target, std::greater<double>());
        return {int(range.first - firstKeys_.begin()), int(range.second - firstKeys_.begin())};
    }
    const auto range = std::equal_range(firstKeys_.begin(), firstKeys_.end(), target);
    return {int(range.first - firstKeys_.begin()), int(range.second - firstKeys_.begin())};
}

int RecordView::compareRows(const Row& a, const Row& b) const
{
    for (const OrderKey& k : order_) {
        int c = fieldvalue::compare(k.type, a.values[size_t(k.slot)], b.values[size_t(k.slot)],
                                    k.caseInsensitive);
        if (c != 0)
            return k.descending ? -c : c;
    }
    return 0;
}

int RecordView::compareKey(const QVariantList& key, int keyCount, const Row& row) const
{
    const int n = std::min<int>(keyCount, int(order_.size()));
    for (int i = 0; i < n; ++i) {
        const OrderKey& k = order_[size_t(i)];
        int c =
            fieldvalue::compare(k.type, key.at(i), row.values[size_t(k.slot)], k.caseInsensitive);
        if (c != 0)
            return k.descending ? -c : c;
    }
    return 0;
}

int RecordView::lowerBound(const QVariantList& key, int keyCount) const
{
    const auto [from, to] = searchSpan(key, keyCount);
    const auto it =
        std::lower_bound(rows_.begin() + from, rows_.begin() + to, 0,
                         [&](const Row* row, int) { return compareKey(key, keyCount, *row) > 0; });
    return int(it - rows_.begin());
}

int RecordView::upperBound(const QVariantList& key, int keyCount) const
{
    const auto [from, to] = searchSpan(key, keyCount);
    const auto it =
        std::upper_bound(rows_.begin() + from, rows_.begin() + to, 0,
                         [&](int, const Row* row) { return compareKey(key, keyCount, *row) < 0; });
    return int(it - rows_.begin());
}

int RecordView::insertSorted(Row* row)
{
    int position = int(rows_.size());
    if (ordered()) {
        const auto it = std::upper_bound(
            rows_.begin(), rows_.end(), row,
            [this](const Row* a, const Row* b) { return compareRows(*a, *b) < 0; });
        position = int(it - rows_.begin());
    }
    insertAt(position, row);
    return position;
}

int RecordView::indexOf(const Row* row) const
{
    if (ordered() && !row->values.empty()) {
        // Equal keys sit together: look only among them.
        const auto range = std::equal_range(
            rows_.begin(), rows_.end(), row,
            [this](const Row* a, const Row* b) { return compareRows(*a, *b) < 0; });
        for (auto it = range.first; it != range.second; ++it)
            if (*it == row)
                return int(it - rows_.begin());
    }
    const auto it = std::find(rows_.begin(), rows_.end(), row);
    return it == rows_.end() ? -1 : int(it - rows_.begin());
}

bool RecordView::inPlace(int i) const
{
    if (!ordered())
        return true;
    const Row& row = *rows_[size_t(i)];
    if (i > 0 && compareRows(*rows_[size_t(i - 1)], row) > 0)
        return false;
    if (i + 1 < count() && compareRows(row, *rows_[size_t(i + 1)]) > 0)
        return false;
    return true;
}

}  // namespace platform
