#pragma once

#include <QString>

class QWidget;

namespace platform {
class DataSource;
}

namespace zol {

// The record dialog: every visible field of the data source's current record in an edit
// of its own, with a navigator to move, insert, delete, edit, post and cancel.
class TZOLRecordView {
public:
    platform::DataSource* DataSource = nullptr;
    QString Caption;
    QWidget* Parent = nullptr;
    // Shows the dialog modally; true when it closed with OK.
    bool Execute();
};

}  // namespace zol
