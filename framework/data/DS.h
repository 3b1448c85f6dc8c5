#pragma once

#include "platform/dataset/DataSource.h"

namespace zol {

// The framework's data source: a control that starts editing does not put the dataset
// into edit state by itself; the screen decides when to edit.
class TDS : public platform::DataSource {
public:
    explicit TDS(platform::DataSet* dataSet = nullptr) : platform::DataSource(dataSet)
    {
        setAutoEdit(false);
    }
};

}  // namespace zol
