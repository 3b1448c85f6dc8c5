#pragma once

#include <functional>

#include "platform/dataset/DataSetTypes.h"

namespace platform {

class DataSet;

// Sees every dataset of the thread that creates it change state, for as long as it lives:
// a caller that runs foreign code learns which datasets that code put into edit, whatever
// path it took (the dataset itself, a data source, a bound control). Watches nest like
// scopes; each one sees the changes made while it lives.
class StateWatch {
public:
    using Observer = std::function<void(DataSet& dataSet, DataSetState before, DataSetState after)>;

    explicit StateWatch(Observer observer);
    ~StateWatch();
    StateWatch(const StateWatch&) = delete;
    StateWatch& operator=(const StateWatch&) = delete;

    // What a dataset calls after its state changed.
    static void notify(DataSet& dataSet, DataSetState before, DataSetState after);

private:
    Observer observer_;
    StateWatch* outer_;
};

}  // namespace platform
