#include "platform/dataset/RecordView.h"

#include <algorithm>

#include "platform/dataset/FieldValue.h"
#include "platform/dataset/RowStore.h"

namespace platform {

void RecordView::assign(std::vector<Row*> rows)
{
    rows_ = std::move(rows);
    if (ordered())
        std::stable_sort(rows_.begin(), rows_.end(),
                         [this](const Row* a, const Row* b) { return compareRows(*a, *b) < 0; });
}

int RecordView::compareRows(const Row& a, const Row& b) const
{
    for (const OrderKey& k : order_) {
        int c = fieldvalue::compare(k.type, a.values[size_t(k.slot)], b.values[size_t(k.slot)], k.caseInsensitive);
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
        int c = fieldvalue::compare(k.type, key.at(i), row.values[size_t(k.slot)], k.caseInsensitive);
        if (c != 0)
            return k.descending ? -c : c;
    }
    return 0;
}

int RecordView::lowerBound(const QVariantList& key, int keyCount) const
{
    const auto it = std::lower_bound(rows_.begin(), rows_.end(), 0, [&](const Row* row, int) {
        return compareKey(key, keyCount, *row) > 0;
    });
    return int(it - rows_.begin());
}

int RecordView::upperBound(const QVariantList& key, int keyCount) const
{
    const auto it = std::upper_bound(rows_.begin(), rows_.end(), 0, [&](int, const Row* row) {
        return compareKey(key, keyCount, *row) < 0;
    });
    return int(it - rows_.begin());
}

int RecordView::insertSorted(Row* row)
{
    int position = int(rows_.size());
    if (ordered()) {
        const auto it = std::upper_bound(rows_.begin(), rows_.end(), row,
                                         [this](const Row* a, const Row* b) { return compareRows(*a, *b) < 0; });
        position = int(it - rows_.begin());
    }
    rows_.insert(rows_.begin() + position, row);
    return position;
}

int RecordView::indexOf(const Row* row) const
{
    if (ordered() && !row->values.empty()) {
        // Equal keys sit together: look only among them.
        const auto range = std::equal_range(rows_.begin(), rows_.end(), row, [this](const Row* a, const Row* b) {
            return compareRows(*a, *b) < 0;
        });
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
