/*
 * Offers the rows of a lookup table in a combo box, showing one field and storing another. Each
 * item carries its key as item data, and FValor holds the current key. Picks go through aoEscolher
 * to the bound field, if there is one, while mostraValor brings text, index and lookup record into
 * line with a key. FMostrando marks changes made by the code itself, and fecha tells OnCloseUp
 * whether a pick changed the value.
 */
#include "framework/ui/dataaware/TBLookupCombo.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <utility>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace zol {

// Rebuilds the list whenever the lookup table's rows change.
class TTBLookupCombo::LinkTabela : public platform::DataLink {
public:
    explicit LinkTabela(TTBLookupCombo& combo) : combo_(combo) {}

protected:
    void activeChanged() override { combo_.recarregaLista(); }
    void dataSetChanged() override { combo_.recarregaLista(); }
    // Scrolling must not rebuild the list: mostraValor itself moves the table with locate().
    void dataSetScrolled() override {}
    void recordChanged(platform::Field*) override {}

private:
    TTBLookupCombo& combo_;
};

TTBLookupCombo::TTBLookupCombo(QWidget* parent)
    : QComboBox(parent),
      TBFramedControl(this),
      FFonteLookup(std::make_unique<platform::DataSource>()),
      FLinkLookup(std::make_unique<LinkTabela>(*this))
{
    setEditable(true);
    EstiloPlano(*this);
    // The box is editable only so that setEditText can show a text missing from the list; the user
    // cannot type in it.
    lineEdit()->setReadOnly(true);
    setInsertPolicy(QComboBox::NoInsert);
    FLinkLookup->setDataSource(FFonteLookup.get());
    FLink.onShow = [this] { mostraCampo(); };
    connect(this, &QComboBox::activated, this, &TTBLookupCombo::aoEscolher);
}

TTBLookupCombo::~TTBLookupCombo()
{
    // Detached while the box is still whole, so that the data source's destruction does not call
    // back into it.
    FLinkLookup->setDataSource(nullptr);
}

platform::DataSet* TTBLookupCombo::LookupTable() const
{
    return FFonteLookup->dataSet();
}

void TTBLookupCombo::setLookupTable(platform::DataSet* tabela)
{
    FFonteLookup->setDataSet(tabela);
    recarregaLista();
}

void TTBLookupCombo::setLookupField(const QString& campo)
{
    FLookupField = campo;
    recarregaLista();
}

void TTBLookupCombo::setDisplayField(const QString& campo)
{
    FDisplayField = campo;
    recarregaLista();
}

void TTBLookupCombo::setText(const QString& texto)
{
    FMostrando = true;
    setCurrentIndex(-1);
    setEditText(texto);
    FMostrando = false;
    // Any other text is display only and leaves FValor as it was.
    if (texto.isEmpty())
        FValor.clear();
}

void TTBLookupCombo::Clear()
{
    FMostrando = true;
    clear();
    setEditText(QString());
    FMostrando = false;
    FValor.clear();
}

void TTBLookupCombo::recarregaLista()
{
    FMostrando = true;
    // clear() would lose the text, so it is kept and put back. With a data source, mostraCampo
    // then replaces it from the field.
    const QString texto = currentText();
    clear();
    platform::DataSet* tabela = LookupTable();
    if (tabela && tabela->active()) {
        const platform::Field* chave = tabela->findField(FLookupField);
        const platform::Field* mostra =
            tabela->findField(FDisplayField.isEmpty() ? FLookupField : FDisplayField);
        // If either field is missing, or the table is closed, the list stays empty. Rows are read
        // by index, without moving the table's current record.
        if (chave && mostra)
            for (int i = 0; i < tabela->recordCount(); ++i)
                addItem(tabela->displayTextAt(i, *mostra),
                        tabela->storedValueAt(i, *chave).toString());
    }
    setCurrentIndex(-1);
    setEditText(texto);
    FMostrando = false;
    if (FLink.dataSource())
        mostraCampo();
}

void TTBLookupCombo::mostraCampo()
{
    if (!FLink.dataSource())
        return;
    const platform::Field* campo = FLink.field();
    mostraValor(campo ? campo->asString() : QString(), true);
}

void TTBLookupCombo::mostraValor(const QString& valor, bool posiciona)
{
    FValor = valor;
    FMostrando = true;
    // With an item "Norte" whose key is "1", the value "1" shows "Norte". A key "9" that is not
    // listed shows as "9", and an empty value selects nothing.
    const int indice = valor.isEmpty() ? -1 : findData(valor);
    setCurrentIndex(indice);
    setEditText(indice >= 0 ? itemText(indice) : valor);
    FMostrando = false;
    platform::DataSet* tabela = LookupTable();
    if (posiciona && indice >= 0 && tabela && tabela->active() && tabela->findField(FLookupField)) {
        const platform::Field& chave = tabela->fieldByName(FLookupField);
        // The table is moved only if it stands on another record, which avoids a needless
        // locate().
        if (chave.asString() != valor)
            tabela->locate(FLookupField, valor);
    }
}

void TTBLookupCombo::Escolhe(const QString& valor)
{
    // A key missing from the list counts as closing without a choice.
    const int indice = findData(valor);
    if (indice >= 0)
        aoEscolher(indice);
    else
        FechaSemEscolher();
}

void TTBLookupCombo::FechaSemEscolher()
{
    fecha(false);
}

void TTBLookupCombo::showPopup()
{
    FEscolheu = false;
    if (OnBeforeDropDown)
        executaOuAvisa([&] { OnBeforeDropDown(*this); });
    // Rebuilt after OnBeforeDropDown, so the list reflects whatever the handler did to the table.
    recarregaLista();
    QComboBox::showPopup();
    // Set after the base call, so a hidePopup during the opening raises no close-up.
    FListaAberta = true;
}

void TTBLookupCombo::hidePopup()
{
    QComboBox::hidePopup();
    // exchange() lowers the flag as it reads it, so a repeated hidePopup for the same opening
    // reports nothing more.
    if (std::exchange(FListaAberta, false) && !FEscolheu)
        fecha(false);
    FEscolheu = false;
}

void TTBLookupCombo::hideEvent(QHideEvent* event)
{
    // The list goes with the box, and no close-up is raised: the user closed nothing, and the
    // screen that handles it may be on its way out.
    FListaAberta = false;
    QComboBox::hideEvent(event);
}

void TTBLookupCombo::aoEscolher(int indice)
{
    if (FMostrando || indice < 0)
        return;
    // While this is set, hidePopup raises no close-up of its own.
    FEscolheu = true;
    const QString valor = itemData(indice).toString();
    if (ReadOnly) {
        // The old value is shown again, without moving the lookup table.
        mostraValor(FValor, false);
        fecha(false);
        return;
    }
    // Read before the field is written. If the field holds "10", picking "10" again neither starts
    // editing nor counts as a change; picking "12" does both.
    const QString anterior =
        FLink.dataSource() && FLink.field() ? FLink.field()->asString() : FValor;
    bool modificado = valor != anterior;
    if (FLink.dataSource()) {
        platform::Field* campo = FLink.field();
        // The order matters: editing must have begun before the field is set. If any step fails,
        // the box returns to the field's value and the close-up reports no change.
        if (modificado &&
            (!campo || !FLink.beginEdit() || !executaOuAvisa([&] { campo->setAsString(valor); }))) {
            mostraCampo();
            fecha(false);
            return;
        }
    }
    mostraValor(valor, true);
    fecha(modificado);
}

void TTBLookupCombo::fecha(bool modificado)
{
    // The handler runs inside executaOuAvisa, as OnEnter and OnBeforeDropDown do. It receives the
    // lookup table, which mostraValor has by then moved to a picked key it could find.
    if (OnCloseUp)
        executaOuAvisa([&] { OnCloseUp(*this, LookupTable(), nullptr, modificado); });
}

void TTBLookupCombo::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    if (!entraOuSai(*this, *event))
        return;
    // Runs before the colouring, so coresAoEntrar sees any state the handler changed.
    if (OnEnter)
        executaOuAvisa([&] { OnEnter(*this); });
    try {
        coresAoEntrar(*this, FLink);
    } catch (...) {
        // A recolouring that fails leaves the box as it was.
    }
}

void TTBLookupCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (!entraOuSai(*this, *event))
        return;
    try {
        coresAoSair(*this, FLink, ReadOnly);
    } catch (...) {
        // As on entry.
    }
}

}  // namespace zol
