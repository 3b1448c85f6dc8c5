#pragma once

#include <QDateTimeEdit>

#include "framework/ui/dataaware/TBSupport.h"

namespace zol {

// The date (or date and time) box with a calendar; an empty field shows a blank box.
class TTBData : public QDateTimeEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
    Q_PROPERTY(bool _DataEHora READ _DataEHora WRITE set_DataEHora)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat)
    Q_PROPERTY(QDateTime Date READ dateTime WRITE setDateTime)
    Q_PROPERTY(bool Blank READ isBlank)

public:
    explicit TTBData(QWidget* parent = nullptr);

    platform::DataSource* DataSource() const { return FLink.dataSource(); }
    void setDataSource(platform::DataSource* source) { FLink.setDataSource(source); }
    QString DataField() const { return FLink.fieldName(); }
    void setDataField(const QString& campo) { FLink.setFieldName(campo); }

    // False: "dd/mm/yyyy"; true: "dd/mm/yyyy hh:mm".
    bool _DataEHora() const { return FDataEHora; }
    void set_DataEHora(bool on);
    // The format in the system's pattern language.
    QString DisplayFormat() const;
    bool isBlank() const { return dateTime() == minimumDateTime(); }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void mostraCampo();
    void aoMudar();
    void gravaCampo();

    TBFieldLink FLink;
    bool FDataEHora = false;
    bool FMostrando = false;
    bool FModificado = false;
};

}  // namespace zol
