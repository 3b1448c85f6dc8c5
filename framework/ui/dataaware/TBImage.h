#pragma once

#include "framework/ui/dataaware/TBSupport.h"
#include "framework/ui/editors/PictureBox.h"

namespace zol {

// The picture of a blob field, fitted to the box without changing its proportions and
// never enlarged; loaded, pasted, copied, saved and cleared as TPictureBox says. A change
// puts the dataset in edit state and goes to the field when the record is written.
class TTBImage : public TPictureBox {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)

public:
    explicit TTBImage(QWidget* parent = nullptr);

    platform::DataSource* DataSource() const { return FLink.dataSource(); }
    void setDataSource(platform::DataSource* source) { FLink.setDataSource(source); }
    QString DataField() const { return FLink.fieldName(); }
    void setDataField(const QString& campo) { FLink.setFieldName(campo); }

private:
    void mostraCampo();
    void aoMudar();
    void gravaCampo();

    TBFieldLink FLink;
    bool FModificado = false;
};

}  // namespace zol
