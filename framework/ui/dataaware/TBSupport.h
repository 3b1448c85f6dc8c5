#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "framework/library/Types.h"
#include "platform/core/Hook.h"
#include "platform/dataset/DataSource.h"

class QFocusEvent;
class QLineEdit;
class QWidget;

namespace platform {
class DataSet;
class Field;
}  // namespace platform

namespace zol {

struct TSatrib;
class TTB;

// What a data-aware control of the TB family follows: one field of the data source's
// dataset. The control says how it shows the field and how it writes a pending edit; the
// link calls those when the dataset moves, opens, closes, changes the field or posts.
class TBFieldLink : public platform::DataLink {
public:
    const QString& fieldName() const { return fieldName_; }
    void setFieldName(const QString& name);
    platform::Field* field() const;  // null when unbound, inactive or the field is missing
    bool browsing() const;           // the dataset is open and neither edited nor inserted
    // The control's user starts changing the value: true when the dataset is (or, through a
    // data source that edits automatically, now is) being edited or inserted.
    bool beginEdit();

    std::function<void()> onShow;        // show the field's current value
    std::function<void()> onUpdateData;  // write the pending edit into the field
    std::function<void()> onEditingChanged;

protected:
    void activeChanged() override { show(); }
    void recordChanged(platform::Field* changed) override;
    void dataSetChanged() override { show(); }
    void layoutChanged() override { show(); }
    void editingChanged() override;
    void updateData() override;

private:
    void show();
    QString fieldName_;
    bool updating_ = false;
};

// What the family's controls bound to one field share: the link to it, the accessors
// screens and scripts bind them through, and the write of a value the user changed. The
// control gives the link its onShow (show the field's value) and, when it keeps the user's
// change until the record is written or the control is left, its onUpdateData.
class TBFieldControl {
public:
    platform::DataSource* DataSource() const { return FLink.dataSource(); }
    void setDataSource(platform::DataSource* source) { FLink.setDataSource(source); }
    QString DataField() const { return FLink.fieldName(); }
    void setDataField(const QString& campo) { FLink.setFieldName(campo); }

protected:
    TBFieldControl() = default;
    ~TBFieldControl() = default;
    TBFieldControl(const TBFieldControl&) = delete;
    TBFieldControl& operator=(const TBFieldControl&) = delete;

    // Writes the user's change (FModificado) into the field with `escreve`, once: nothing
    // when there is none, the field is gone or its dataset is no longer being edited. False
    // when the field refused the value (the error has been shown): the control then shows
    // the field's value again.
    bool gravaModificacao(const std::function<void(platform::Field&)>& escreve);

    TBFieldLink FLink;
    bool FModificado = false;  // the user changed the value since the field was shown
};

// An edit whose typed letters become capitals as they are typed (the caret stays put).
void entradaMaiuscula(QLineEdit& edit);

// The state of the dataset behind a data source, Inactive when there is none.
platform::DataSetState estadoDe(const platform::DataSource* source);

// The dictionary entry of a field of the table behind a data source: only when the dataset
// is a TTB and the field is in the dictionary (table name without ".DB", field upper-cased).
const TSatrib* campoDoDicionario(const platform::DataSource* source, const QString& campo);
const TSatrib* campoDoDicionario(const QString& tabela, const QString& campo);

// Focus colouring of the data-entry controls. It follows the library's MudaCor unless a
// test installs a setting in its place (std::nullopt: the library's).
bool corDeFocoLigada();
platform::Hook<std::optional<bool>>& corDeFocoHook();

// Colours a control as the family does: background and text of its editing area.
void pintaControle(QWidget& controle, TColor fundo, TColor fonte);
void pintaControle(QWidget& controle, TColor fundo);  // text in the window-text colour
TColor corDeFundo(const QWidget& controle);
// The family's usual focus handling (combo boxes, spin edits, lookup combos): on entry the
// focus colours when colouring is on and the dataset is not browsing; on leaving the
// read-only or editable colour under the same conditions.
void coresAoEntrar(QWidget& controle, const TBFieldLink& link);
void coresAoSair(QWidget& controle, const TBFieldLink& link, bool somenteLeitura);

// Whether a focus event enters or leaves a control as its user sees it. Focus that goes to a
// popup (a list, a calendar, the calculator) and comes back, or moves while a popup is open
// over the control, has not left it, nor has focus that goes with its window while another
// window is active and comes back with it; the first focus of a window just activated does
// enter. Every watcher of the control (its own handling, a script's OnEnter and OnExit) gets
// the same answer for the same event.
bool entraOuSai(QWidget& controle, const QFocusEvent& evento);

// Runs what a control does for its user (a write into its field, a handler of the screen):
// an error is shown in the library's error box instead of leaving the event handler, and
// a refused value leaves the field as it was. False when it failed.
bool executaOuAvisa(const std::function<void()>& gravacao);
TColor corDaFonte(const QWidget& controle);

}  // namespace zol
