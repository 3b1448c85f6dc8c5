#pragma once

#include <QString>
#include <memory>

class QDialog;
class QWidget;

namespace platform {
class DataSource;
}

namespace zol {

// The record dialog: every visible field of the data source's current record in an edit
// of its own, with a navigator to move, insert, delete, edit, post, cancel and locate (the
// next record where a visible field shows a text, wrapping round).
class TZOLRecordView {
public:
    platform::DataSource* DataSource = nullptr;
    QString Caption;
    QWidget* Parent = nullptr;
    // Shows the dialog modally; true when it closed with OK.
    bool Execute();
    // The dialog Execute shows, built and not shown.
    std::unique_ptr<QDialog> CriaDialogo() const;
};

}  // namespace zol
