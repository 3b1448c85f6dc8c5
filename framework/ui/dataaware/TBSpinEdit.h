#pragma once

#include <QDoubleSpinBox>

#include "framework/ui/dataaware/TBSupport.h"

namespace zol {

// The data-entry number box with up and down buttons.
class TTBSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
    Q_PROPERTY(double Value READ value WRITE setValue)

public:
    explicit TTBSpinEdit(QWidget* parent = nullptr);

    platform::DataSource* DataSource() const { return FLink.dataSource(); }
    void setDataSource(platform::DataSource* source) { FLink.setDataSource(source); }
    QString DataField() const { return FLink.fieldName(); }
    void setDataField(const QString& campo) { FLink.setFieldName(campo); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void mostraCampo();
    void aoMudar(double valor);
    void gravaCampo();

    TBFieldLink FLink;
    bool FMostrando = false;
    bool FModificado = false;
};

}  // namespace zol
