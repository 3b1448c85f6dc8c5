#pragma once

#include <QVariant>
#include <vector>

#include "platform/dataset/DataSetTypes.h"

namespace platform {

struct Row;

// One field of an order: its column in the rows and how it compares.
struct OrderKey {
    int slot = -1;
    FieldType type = FieldType::String;
    bool descending = false;
    bool caseInsensitive = false;
};

// The records a dataset shows, in its current order and filter. Searching on the leading
// fields of the order is a binary search; ties keep natural order.
class RecordView {
public:
    void setOrder(std::vector<OrderKey> order);
    const std::vector<OrderKey>& order() const { return order_; }
    bool ordered() const { return !order_.empty(); }

    int count() const { return int(rows_.size()); }
    Row* at(int i) const { return rows_[size_t(i)]; }
    void clear();
    void assign(std::vector<Row*> rows);  // sorts by the order
    void append(Row* row);
    void insertAt(int i, Row* row);
    void removeAt(int i);
    int insertSorted(Row* row);  // after the rows with an equal key
    void refreshKey(int i);      // row i's values changed in place
    int indexOf(const Row* row) const;
    bool inPlace(int i) const;  // row i sorts between its neighbours

    int compareRows(const Row& a, const Row& b) const;
    // Compares stored key values for the first keyCount order fields with a row.
    int compareKey(const QVariantList& key, int keyCount, const Row& row) const;
    int lowerBound(const QVariantList& key, int keyCount) const;
    int upperBound(const QVariantList& key, int keyCount) const;

private:
    double firstKeyOf(const Row& row) const;
    static double numberOf(FieldType type, const QVariant& stored);
    // The span of rows a search for the key looks in: those whose first key, as a number,
    // equals the key's when the view keeps numeric first keys, otherwise all of them.
    std::pair<int, int> searchSpan(const QVariantList& key, int keyCount) const;

    std::vector<OrderKey> order_;
    std::vector<Row*> rows_;
    // A numeric first key is also kept side by side in one array, so that a search walks
    // contiguous memory instead of one row after another across the heap.
    bool numericFirstKey_ = false;
    std::vector<double> firstKeys_;
};

}  // namespace platform
