#pragma once

#include <QCheckBox>

#include "framework/ui/dataaware/TBSupport.h"

namespace zol {

// The data-entry check box: ticked for a field holding ValueChecked ("1"), not ticked for
// ValueUnchecked ("0"); ticking it writes the matching value.
class TTBCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
    Q_PROPERTY(QString ValueChecked MEMBER ValueChecked)
    Q_PROPERTY(QString ValueUnchecked MEMBER ValueUnchecked)
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
    Q_PROPERTY(QString Caption READ text WRITE setText)

public:
    explicit TTBCheckBox(QWidget* parent = nullptr);

    platform::DataSource* DataSource() const { return FLink.dataSource(); }
    void setDataSource(platform::DataSource* source) { FLink.setDataSource(source); }
    QString DataField() const { return FLink.fieldName(); }
    void setDataField(const QString& campo) { FLink.setFieldName(campo); }

    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");
    bool AlwaysTransparent = false;  // stored
    bool DisableThemes = false;      // stored
    TColor Color() const { return FColor; }
    void setColor(TColor cor);

    // Font colour from the style's label colour; a black background becomes light grey.
    void Loaded();

private:
    void mostraCampo();
    void aoClicar(bool marcado);

    TBFieldLink FLink;
    TColor FColor = clBtnFace;
    bool FMostrando = false;
};

}  // namespace zol
