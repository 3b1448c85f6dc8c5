#pragma once

#include <QComboBox>
#include <functional>
#include <memory>

#include "framework/ui/dataaware/TBFrame.h"
#include "framework/ui/dataaware/TBSupport.h"

namespace zol {

// The drop-down list of the records of a lookup table: it shows DisplayField, and the
// bound field (or, unbound, the box itself) takes the LookupField value of the record the
// user picks; the lookup table moves to that record, as it does to the bound field's value
// when the record shown changes. It takes the flat look.
class TTBLookupCombo : public QComboBox, public TBFieldControl, public TBFramedControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
    Q_PROPERTY(QString LookupField READ LookupField WRITE setLookupField)
    Q_PROPERTY(QString DisplayField READ DisplayField WRITE setDisplayField)
    Q_PROPERTY(bool AutoDropDown MEMBER AutoDropDown)
    Q_PROPERTY(bool CharCaseUpper MEMBER CharCaseUpper)
    Q_PROPERTY(bool ReadOnly MEMBER ReadOnly)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString LookupValue READ LookupValue)

public:
    explicit TTBLookupCombo(QWidget* parent = nullptr);
    ~TTBLookupCombo() override;

    platform::DataSet* LookupTable() const;
    void setLookupTable(platform::DataSet* tabela);
    // The key copied into the bound field, and what the list and the box show.
    const QString& LookupField() const { return FLookupField; }
    void setLookupField(const QString& campo);
    const QString& DisplayField() const { return FDisplayField; }
    void setDisplayField(const QString& campo);
    bool AutoDropDown = false;   // stored
    bool CharCaseUpper = false;  // stored
    bool ReadOnly = false;

    QString Text() const { return currentText(); }
    void setText(const QString& texto);  // unbound boxes only keep what is given
    QString LookupValue() const { return FValor; }
    Q_INVOKABLE void Clear();  // empties the list and the box

    // The user picks the record whose key is `valor` and closes the list.
    Q_INVOKABLE void Escolhe(const QString& valor);
    // The user closes the list without picking.
    Q_INVOKABLE void FechaSemEscolher();

    std::function<void(TTBLookupCombo& Sender)> OnEnter;
    // Before the list drops down, ahead of its rebuilding: the place to filter the table.
    std::function<void(TTBLookupCombo& Sender)> OnBeforeDropDown;
    std::function<void(TTBLookupCombo& Sender, platform::DataSet* LookupTable,
                       platform::DataSet* FillTable, bool modified)>
        OnCloseUp;

    void showPopup() override;
    void hidePopup() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class LinkTabela;
    void recarregaLista();
    void mostraCampo();
    void mostraValor(const QString& valor, bool posiciona);
    void aoEscolher(int indice);
    void fecha(bool modificado);

    std::unique_ptr<platform::DataSource> FFonteLookup;
    std::unique_ptr<LinkTabela> FLinkLookup;
    QString FLookupField, FDisplayField;
    QString FValor;
    bool FMostrando = false;
    bool FEscolheu = false;
    bool FListaAberta = false;  // opened by showPopup and not closed since
};

}  // namespace zol
