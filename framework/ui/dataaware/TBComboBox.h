#pragma once

#include <QComboBox>
#include <QStringList>

#include "framework/ui/dataaware/TBFrame.h"
#include "framework/ui/dataaware/TBSupport.h"

namespace zol {

// The data-entry combo box. Each item is "description" or "description<TAB>value": the
// list shows descriptions and the bound field holds values. It takes the flat look.
class TTBComboBox : public QComboBox, public TBFieldControl, public TBFramedControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
    Q_PROPERTY(QStringList Items READ Items WRITE setItems)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString Text READ _Text)
    Q_PROPERTY(QString Value READ Value WRITE setValue)
    Q_PROPERTY(int ItemIndex READ currentIndex WRITE setCurrentIndex)

public:
    explicit TTBComboBox(QWidget* parent = nullptr);

    const QStringList& Items() const { return FItens; }
    void setItems(const QStringList& itens);
    bool ReadOnly() const { return FReadOnly; }
    void setReadOnly(bool on) { FReadOnly = on; }
    QString _Text() const { return currentText(); }
    // The value of the chosen item (its description when it has no value); empty for none.
    QString Value() const;
    void setValue(const QString& valor);  // as the user choosing it

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void mostraCampo();
    void aoEscolher(int indice);

    QStringList FItens;
    bool FReadOnly = false;
    bool FMostrando = false;
};

}  // namespace zol
