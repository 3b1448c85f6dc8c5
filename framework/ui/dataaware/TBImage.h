#pragma once

#include "framework/ui/dataaware/TBSupport.h"
#include "framework/ui/editors/PictureBox.h"

namespace zol {

// The picture of a blob field, fitted to the box without changing its proportions and
// never enlarged; loaded, pasted, copied, saved and cleared as TPictureBox says. A change
// puts the dataset in edit state and goes to the field when the record is written.
class TTBImage : public TPictureBox, public TBFieldControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)

public:
    explicit TTBImage(QWidget* parent = nullptr);

private:
    void mostraCampo();
    void aoMudar();
    void gravaCampo();
};

}  // namespace zol
