#pragma once

#include <QDoubleSpinBox>

#include "framework/ui/dataaware/TBFrame.h"
#include "framework/ui/dataaware/TBSupport.h"

namespace zol {

// The data-entry number box with up and down buttons, in the flat look.
class TTBSpinEdit : public QDoubleSpinBox, public TBFieldControl, public TBFramedControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
    Q_PROPERTY(double Value READ value WRITE setValue)

public:
    explicit TTBSpinEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void mostraCampo();
    void aoMudar(double valor);
    void gravaCampo();

    bool FMostrando = false;
};

}  // namespace zol
