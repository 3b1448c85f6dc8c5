#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>
#include <QWidget>
#include <functional>
#include <vector>

#include "framework/ui/controls/Calculadora.h"
#include "framework/ui/controls/LookAndFeel.h"
#include "framework/ui/editors/PictureBox.h"
#include "framework/ui/editors/RichTextEdit.h"
#include "platform/dataset/FieldDataLink.h"

class QAction;
class QHBoxLayout;
class QToolButton;

namespace platform {
class DataSource;
class Field;
}  // namespace platform

namespace zol {

// What every editor bound to a field shares: the binding, the read-only flag, whether a
// change goes into the field at once or when the editor is left, and the skin it takes
// when its screen has been set up.
class TcxDBEditor : public TcxLookAndFeelContainer {
public:
    explicit TcxDBEditor(QWidget* editor);
    virtual ~TcxDBEditor() = default;
    TcxDBEditor(const TcxDBEditor&) = delete;
    TcxDBEditor& operator=(const TcxDBEditor&) = delete;

    platform::DataSource* DataSource() const { return FLink.dataSource(); }
    void setDataSource(platform::DataSource* source) { FLink.bind(source); }
    const QString& DataField() const { return FLink.fieldName(); }
    void setDataField(const QString& campo) { FLink.setFieldName(campo); }
    platform::Field* Field() const { return FLink.field(); }
    bool ReadOnly() const { return FLink.readOnly(); }
    void setReadOnly(bool on);
    bool ImmediatePost() const { return FImmediatePost; }
    void setImmediatePost(bool on) { FImmediatePost = on; }
    platform::FieldDataLink& DataLink() { return FLink; }
    QWidget& Editor() { return FEditor; }

    // Writes a pending change into the field; a value the field refuses is shown and undone.
    void PostEditValue();
    // Leaving the editor writes the change and shows the field's value as it is displayed.
    virtual void aoSair();
    virtual void Loaded();

protected:
    // Shows the field's value; a null field (unbound) shows nothing.
    virtual void mostraValor(const platform::Field* campo) = 0;
    virtual void gravaValor(platform::Field& campo) = 0;
    virtual void aplicaSomenteLeitura(bool on) = 0;
    // What the editor calls when the user changes its value: the dataset goes into edit
    // state, or the change is undone when the field may not be written.
    void usuarioAlterou();
    bool mostrando() const { return FMostrando; }
    // The widget that takes the focus inside the editor tells it when it is entered and left.
    void vigiaFoco(QWidget* interno);

private:
    QWidget& FEditor;
    platform::FieldDataLink FLink;
    bool FImmediatePost = false;
    bool FMostrando = false;
};

// A button beside an editor. Glyph buttons show a picture of the grid's image list.
enum TcxEditButtonKind { bkDown, bkEllipsis, bkGlyph, bkText };

struct TcxEditButton {
    TcxEditButtonKind Kind = bkEllipsis;
    int ImageIndex = -1;
    QString Hint;
    int Tag = 0;
    QAction* Action = nullptr;  // run on click when set
    QToolButton* Botao = nullptr;
};

// An editor with buttons on its right; the click key (Alt+Down) clicks the first one.
class TcxEditComBotoes : public QWidget {
public:
    explicit TcxEditComBotoes(QWidget* parent = nullptr);
    TcxEditButton& AddButton(TcxEditButtonKind kind);
    int ButtonCount() const { return int(FBotoes.size()); }
    TcxEditButton& Button(int indice) { return FBotoes.at(size_t(indice)); }
    void setButtonAction(int indice, QAction* acao);
    void setButtonImage(int indice, int imageIndex);
    // Clicks the button: its action when it has one, then OnButtonClick.
    void ClickButton(int indice);
    std::function<void(int indice)> OnButtonClick;

protected:
    void setInterno(QWidget* interno);
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* FLayout;
    std::vector<TcxEditButton> FBotoes;
};

// ---------------------------------------------------------------- the editors

class TQEPcxDBTextEdit : public QLineEdit, public TcxDBEditor {
public:
    explicit TQEPcxDBTextEdit(QWidget* parent = nullptr);

protected:
    void mostraValor(const platform::Field* campo) override;
    void gravaValor(platform::Field& campo) override;
    void aplicaSomenteLeitura(bool on) override { QLineEdit::setReadOnly(on); }
};

// A number typed with a calculator's keys, and a calculator that drops down from its
// button or with Alt+Down; the calculator's result goes into the field rounded to the
// field's decimals.
class TQEPcxDBCalcEdit : public TQEPcxDBTextEdit {
public:
    explicit TQEPcxDBCalcEdit(QWidget* parent = nullptr);
    // Decimals of a result; -1 takes the field's own (an exact amount's scale, a money
    // field's decimals; a plain real keeps all of them).
    int Decimais() const { return FDecimais; }
    void setDecimais(int casas) { FDecimais = casas; }
    // Opens the calculator on the editor's value; nothing while read-only.
    void DropDown() { FCalculadora->DropDown(); }
    // null until dropped down
    TCalculadoraPopup* Calculadora() const { return FCalculadora->Popup(); }

private:
    void recebeResultado(double valor);

    int FDecimais = -1;
    TCalculadoraDoEditor* FCalculadora;
};

class TQEPcxDBSpinEdit : public QSpinBox, public TcxDBEditor {
public:
    explicit TQEPcxDBSpinEdit(QWidget* parent = nullptr);

protected:
    void mostraValor(const platform::Field* campo) override;
    void gravaValor(platform::Field& campo) override;
    void aplicaSomenteLeitura(bool on) override { QSpinBox::setReadOnly(on); }
};

// Ticked and not ticked stand for two values of the field; a value that is neither shows
// the box greyed.
class TQEPcxDBCheckBox : public QCheckBox, public TcxDBEditor {
public:
    explicit TQEPcxDBCheckBox(QWidget* parent = nullptr);
    QString ValueChecked = QStringLiteral("True");
    QString ValueUnchecked = QStringLiteral("False");
    QString DisplayChecked = QStringLiteral("True");
    QString DisplayUnchecked = QStringLiteral("False");

protected:
    void mostraValor(const platform::Field* campo) override;
    void gravaValor(platform::Field& campo) override;
    void aplicaSomenteLeitura(bool on) override;
};

// A list of descriptions, each standing for a value of the field.
class TQEPcxDBImageComboBox : public QComboBox, public TcxDBEditor {
public:
    explicit TQEPcxDBImageComboBox(QWidget* parent = nullptr);
    void AddItem(const QString& descricao, const QString& valor);

protected:
    void mostraValor(const platform::Field* campo) override;
    void gravaValor(platform::Field& campo) override;
    void aplicaSomenteLeitura(bool on) override { setEnabled(!on); }
};

class TQEPcxDBButtonEdit : public TcxEditComBotoes, public TcxDBEditor {
public:
    explicit TQEPcxDBButtonEdit(QWidget* parent = nullptr);
    QLineEdit& LineEdit() { return *FEdit; }

protected:
    void mostraValor(const platform::Field* campo) override;
    void gravaValor(platform::Field& campo) override;
    void aplicaSomenteLeitura(bool on) override { FEdit->setReadOnly(on); }

private:
    QLineEdit* FEdit;
};

enum TcxDateEditKind { ckDate, ckDateTime };

// A date (or date and time); the empty date is shown blank and stored as null.
class TQEPcxDBDateEdit : public QDateTimeEdit, public TcxDBEditor {
public:
    explicit TQEPcxDBDateEdit(QWidget* parent = nullptr);
    TcxDateEditKind Kind() const { return FKind; }
    void setKind(TcxDateEditKind kind);
    // The skin waits until the current change has finished.
    void Loaded() override;

protected:
    void mostraValor(const platform::Field* campo) override;
    void gravaValor(platform::Field& campo) override;
    void aplicaSomenteLeitura(bool on) override { QDateTimeEdit::setReadOnly(on); }

private:
    TcxDateEditKind FKind = ckDate;
};

// Hours and minutes.
class TQEPcxDBTimeEdit : public QTimeEdit, public TcxDBEditor {
public:
    explicit TQEPcxDBTimeEdit(QWidget* parent = nullptr);

protected:
    void mostraValor(const platform::Field* campo) override;
    void gravaValor(platform::Field& campo) override;
    void aplicaSomenteLeitura(bool on) override { QTimeEdit::setReadOnly(on); }
};

class TQEPcxDBMemo : public QPlainTextEdit, public TcxDBEditor {
public:
    explicit TQEPcxDBMemo(QWidget* parent = nullptr);

protected:
    void mostraValor(const platform::Field* campo) override;
    void gravaValor(platform::Field& campo) override;
    void aplicaSomenteLeitura(bool on) override { QPlainTextEdit::setReadOnly(on); }
};

// Formatted text; the field holds it as RTF (see RichText.h).
class TQEPcxDBRichEdit : public TcxEditComBotoes, public TcxDBEditor {
public:
    explicit TQEPcxDBRichEdit(QWidget* parent = nullptr);
    TRichTextEdit& TextEdit() { return *FEdit; }
    // Pictures may be pasted into the text (off by default).
    bool AllowObjects() const { return FEdit->AllowObjects; }
    void setAllowObjects(bool on) { FEdit->AllowObjects = on; }

protected:
    void mostraValor(const platform::Field* campo) override;
    void gravaValor(platform::Field& campo) override;
    void aplicaSomenteLeitura(bool on) override { FEdit->setReadOnly(on); }

private:
    TRichTextEdit* FEdit;
};

// A text with a list to choose from. The list is the owner's business: it fills it when
// the list is about to drop down (OnInitPopup) and checks a typed or chosen text
// (OnValidate, which may replace it); the field then shows its own value again.
class TQEPcxDBComboBox : public TcxEditComBotoes, public TcxDBEditor {
public:
    explicit TQEPcxDBComboBox(QWidget* parent = nullptr);
    QComboBox& ComboBox();
    QStringList Items() const;
    void setItems(const QStringList& itens);
    std::function<void()> OnInitPopup;
    std::function<void(QString& displayValue)> OnValidate;
    // Opens the list the way the user does.
    void DropDown();
    // Checks the text shown, as when the user leaves the editor or picks an item.
    void Validate();

protected:
    void mostraValor(const platform::Field* campo) override;
    void gravaValor(platform::Field& campo) override;
    void aplicaSomenteLeitura(bool on) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Combo;
    Combo* FCombo;
    bool FValidando = false;
    bool FPendente = false;  // the user changed the text since the last check
};

// A picture kept in a blob field (see TPictureBox): the user's changes go to the field.
class TQEPcxDBImage : public TPictureBox, public TcxDBEditor {
public:
    explicit TQEPcxDBImage(QWidget* parent = nullptr);

protected:
    void mostraValor(const platform::Field* campo) override;
    void gravaValor(platform::Field& campo) override;
    void aplicaSomenteLeitura(bool on) override { setPictureReadOnly(on); }
};

}  // namespace zol
