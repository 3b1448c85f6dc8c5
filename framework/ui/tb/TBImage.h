/*
 * Declares a label bound to a blob field through a field link, which calls back when the picture
 * must be reloaded.
 */
#pragma once

#include <QLabel>
#include <QPixmap>

#include "framework/ui/tb/TBSupport.h"

namespace zol {

// The picture of a blob field, scaled to the box without changing its proportions.
class TTBImage : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)

public:
    explicit TTBImage(QWidget* parent = nullptr);

    platform::DataSource* DataSource() const { return FLink.dataSource(); }
    void setDataSource(platform::DataSource* source) { FLink.setDataSource(source); }
    QString DataField() const { return FLink.fieldName(); }
    void setDataField(const QString& campo) { FLink.setFieldName(campo); }
    const QPixmap& Picture() const { return FImagem; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void mostraCampo();
    void ajustaAoTamanho();

    TBFieldLink FLink;
    // The picture at its original size, null when there is no field value or its bytes don't
    // decode. Scaling starts from it each time, so repeated resizes lose no quality.
    QPixmap FImagem;
};

}  // namespace zol
