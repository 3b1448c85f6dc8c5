/*
 * Binds Qt widgets to a dataset field through the TcxDBEditor base. A change notice from the data
 * link calls mostraValor, which shows the field. In the other direction usuarioAlterou puts the
 * record in edit state and marks the link modified, and PostEditValue then makes the link call
 * gravaValor, which writes the field. FMostrando is shared by both directions and keeps a value
 * being shown from counting as one typed. The combo box departs from this: its gravaValor stores
 * nothing, and the owner's OnValidate writes the fields instead.
 */
#include "framework/ui/controls/QEPcxDBEditors.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCompleter>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "framework/library/Numbers.h"
#include "framework/library/RichText.h"
#include "platform/core/DateTime.h"
#include "platform/core/ErrorMessage.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Field.h"

namespace zol {

// ---------------------------------------------------------------- TcxDBEditor

TcxDBEditor::TcxDBEditor(QWidget* editor) : FEditor(*editor)
{
    // FMostrando is up while a value goes into the widget, so the change signals this sets off end
    // in usuarioAlterou without starting an edit. A notice that arrives while it is up is ignored.
    FLink.onDataChange = [this] {
        if (FMostrando)
            return;
        FMostrando = true;
        try {
            mostraValor(FLink.field());
        } catch (...) {
            // The flag must come down on failure too, or the editor would ignore later notices and
            // later typing.
            FMostrando = false;
            throw;
        }
        FMostrando = false;
    };
    FLink.onUpdateData = [this] {
        if (platform::Field* campo = FLink.field())
            gravaValor(*campo);
    };
}

namespace {

// Watches the widget that really takes the focus, which may be one inside the editor. It returns
// false throughout, so the widget still handles its own focus events.
class FocoDoEditor : public QObject {
public:
    FocoDoEditor(TcxDBEditor& editor, QObject* pai) : QObject(pai), FEditor(editor) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Focus that goes to the editor's own drop-down (a calendar, a list) stays inside it.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
            !QApplication::activePopupWidget())
            FEditor.aoSair();
        // A pending change is left alone, because the reset would replace the typed text with the
        // field's value.
        if (event->type() == QEvent::FocusIn && !FEditor.DataLink().isModified())
            FEditor.DataLink().reset();  // the value as it is edited, not as it is displayed
        return false;
    }

private:
    TcxDBEditor& FEditor;
};

}  // namespace

void TcxDBEditor::vigiaFoco(QWidget* interno)
{
    // The filter is a child of the widget it watches, so Qt deletes the two together.
    interno->installEventFilter(new FocoDoEditor(*this, interno));
}

void TcxDBEditor::aoSair()
{
    // The post comes before the reset, which would otherwise discard the typed text. The reset
    // then brings the field back in its display form.
    PostEditValue();
    if (!FLink.isModified())
        FLink.reset();
}

void TcxDBEditor::setReadOnly(bool on)
{
    FLink.setReadOnly(on);
    aplicaSomenteLeitura(on);
}

void TcxDBEditor::usuarioAlterou()
{
    if (FMostrando)
        return;
    // Going into edit state tells the editor to show the record again, which would undo
    // the very change that started the edit.
    FMostrando = true;
    bool editando = false;
    try {
        editando = FLink.edit();
    } catch (const std::exception& erro) {
        // The flag is lowered before the reset, because onDataChange does nothing while it is up
        // and the refused text would stay on screen.
        FMostrando = false;
        FLink.reset();
        MsgInfo(platform::errorMessage(erro), 396, 860);
        return;
    }
    FMostrando = false;
    if (!editando) {
        // Posted: the editor may still be inside the change it reports.
        QMetaObject::invokeMethod(
            &FEditor, [this] { FLink.reset(); }, Qt::QueuedConnection);
        return;
    }
    // Reached only once the record is in edit state. The focus handling tests this mark before it
    // resets the editor.
    FLink.modified();
    if (FImmediatePost)
        PostEditValue();
}

// Writes the editor to the field by way of onUpdateData and gravaValor. A value the field refuses
// does not reach the caller as an exception: the editor returns to the field's value and the
// message is shown.
void TcxDBEditor::PostEditValue()
{
    try {
        FLink.updateRecord();
    } catch (const std::exception& erro) {
        // Reset before the message: if showing it takes the focus away, aoSair no longer finds the
        // refused text to post.
        FLink.reset();
        MsgInfo(platform::errorMessage(erro), 396, 860);
    }
}

void TcxDBEditor::Loaded()
{
    AplicaSkinComponente(&FEditor);
}

// ---------------------------------------------------------------- buttons

TcxEditComBotoes::TcxEditComBotoes(QWidget* parent)
    : QWidget(parent), FLayout(new QHBoxLayout(this))
{
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(1);
}

void TcxEditComBotoes::setInterno(QWidget* interno)
{
    // Position 0 keeps the inner editor left of the buttons whenever they were added, and the
    // stretch of 1 gives it the spare width.
    FLayout->insertWidget(0, interno, 1);
    setFocusProxy(interno);
    interno->installEventFilter(this);
}

TcxEditButton& TcxEditComBotoes::AddButton(TcxEditButtonKind kind)
{
    TcxEditButton botao;
    botao.Kind = kind;
    botao.Botao = new QToolButton(this);
    // A click must not take the focus from the inner editor, since losing it counts as leaving and
    // posts the value.
    botao.Botao->setFocusPolicy(Qt::NoFocus);
    botao.Botao->setAutoRaise(true);
    if (kind == bkEllipsis)
        botao.Botao->setText(QStringLiteral("…"));
    else if (kind == bkDown)
        botao.Botao->setArrowType(Qt::DownArrow);
    FLayout->addWidget(botao.Botao);
    // Taken before the button is stored, so the first button reports 0 and the second 1.
    const int indice = int(FBotoes.size());
    connect(botao.Botao, &QToolButton::clicked, this, [this, indice] { ClickButton(indice); });
    FBotoes.push_back(botao);
    return FBotoes.back();
}

void TcxEditComBotoes::setButtonAction(int indice, QAction* acao)
{
    TcxEditButton& botao = Button(indice);
    botao.Action = acao;
    if (acao && botao.Botao->toolTip().isEmpty())
        botao.Botao->setToolTip(acao->text());
}

void TcxEditComBotoes::setButtonImage(int indice, int imageIndex)
{
    // The grid's image list is the host's; its pictures are not ours to read, so a glyph
    // button shows the style's own search picture.
    TcxEditButton& botao = Button(indice);
    botao.Kind = bkGlyph;
    botao.ImageIndex = imageIndex;
    // Qt draws an arrow in place of the icon, so a button made as bkDown has to lose its arrow
    // first.
    botao.Botao->setArrowType(Qt::NoArrow);
    botao.Botao->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
}

void TcxEditComBotoes::ClickButton(int indice)
{
    if (indice < 0 || indice >= ButtonCount())
        return;
    // The action and OnButtonClick are not alternatives: a button with both runs the action first.
    if (QAction* acao = Button(indice).Action)
        acao->trigger();
    if (OnButtonClick)
        OnButtonClick(indice);
}

void TcxEditComBotoes::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier &&
        ButtonCount() > 0) {
        ClickButton(0);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TcxEditComBotoes::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        // Returning true keeps the key from the inner widget, which may have a use of its own for
        // it: a combo box opens its list on Alt+Down. Without buttons the key goes through to it.
        if (tecla->key() == Qt::Key_Down && tecla->modifiers() == Qt::AltModifier &&
            ButtonCount() > 0) {
            ClickButton(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- text and numbers

TQEPcxDBTextEdit::TQEPcxDBTextEdit(QWidget* parent) : QLineEdit(parent), TcxDBEditor(this)
{
    vigiaFoco(this);
    // textEdited reports only the user's typing, not setText, so showing a value does not start an
    // edit.
    connect(this, &QLineEdit::textEdited, this, [this] { usuarioAlterou(); });
    connect(this, &QLineEdit::returnPressed, this, [this] { PostEditValue(); });
}

void TQEPcxDBTextEdit::mostraValor(const platform::Field* campo)
{
    // With the focus the field gives its editable text, otherwise its formatted one: 1234.5 while
    // typing may read 1,234.50 afterwards, if the field has such a format.
    setText(campo ? (hasFocus() ? campo->text() : campo->displayText()) : QString());
    // A text field of size 30 stops the typing at 30 characters; with another type, a size of 0 or
    // no field the limit stays as it was.
    if (campo && campo->size() > 0 && platform::isTextType(campo->dataType()))
        setMaxLength(campo->size());
}

void TQEPcxDBTextEdit::gravaValor(platform::Field& campo)
{
    campo.setText(text());
}

TQEPcxDBCalcEdit::TQEPcxDBCalcEdit(QWidget* parent)
    : TQEPcxDBTextEdit(parent), FCalculadora(new TCalculadoraDoEditor(*this))
{
    // The calculation starts from what was typed, once it is in the field.
    FCalculadora->ValorInicial = [this] {
        // If the post fails, the editor and the calculation both go back to the field's value.
        // Null counts as 0, and so does unreadable text when no field is bound.
        if (const platform::Field* campo = Field()) {
            PostEditValue();
            return campo->isNull() ? 0 : campo->asFloat();
        }
        return TryStrToFloat(text()).value_or(0);
    };
    FCalculadora->OnResultado = [this](double valor) { recebeResultado(valor); };
}

void TQEPcxDBCalcEdit::recebeResultado(double valor)
{
    // A negative FDecimais leaves the number of decimal places to the field; 2 asks for two places
    // whatever the field is.
    const QString texto =
        TextoDoResultado(valor, FDecimais >= 0 ? FDecimais : CasasDoResultado(Field()));
    // The focus comes first: gaining it resets an unmodified editor, which would wipe out a result
    // already put in the text.
    setFocus(Qt::PopupFocusReason);
    setText(texto);
    // setText does not emit textEdited, so the change is reported by hand before it is posted.
    usuarioAlterou();
    PostEditValue();
}

TQEPcxDBSpinEdit::TQEPcxDBSpinEdit(QWidget* parent) : QSpinBox(parent), TcxDBEditor(this)
{
    vigiaFoco(this);
    // Qt's default range is 0 to 99, which would show a field value of 250 as 99.
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // valueChanged also fires when mostraValor sets the value; FMostrando is what tells the two
    // apart.
    connect(this, &QSpinBox::valueChanged, this, [this] { usuarioAlterou(); });
}

void TQEPcxDBSpinEdit::mostraValor(const platform::Field* campo)
{
    setValue(campo && !campo->isNull() ? campo->asInteger() : 0);
}

void TQEPcxDBSpinEdit::gravaValor(platform::Field& campo)
{
    campo.setAsInteger(value());
}

// ---------------------------------------------------------------- choices

TQEPcxDBCheckBox::TQEPcxDBCheckBox(QWidget* parent) : QCheckBox(parent), TcxDBEditor(this)
{
    connect(this, &QCheckBox::clicked, this, [this] { usuarioAlterou(); });
}

void TQEPcxDBCheckBox::mostraValor(const platform::Field* campo)
{
    // Two states are the rule. The third is allowed only for a value that is neither ValueChecked
    // nor ValueUnchecked, so that it shows as undecided instead of as a false "no".
    setTristate(false);
    if (!campo) {
        setCheckState(Qt::Unchecked);
        return;
    }
    const QString valor = campo->asString();
    if (valor == ValueChecked) {
        setCheckState(Qt::Checked);
    } else if (valor == ValueUnchecked) {
        setCheckState(Qt::Unchecked);
    } else {
        setTristate(true);
        setCheckState(Qt::PartiallyChecked);
    }
}

void TQEPcxDBCheckBox::gravaValor(platform::Field& campo)
{
    // Whatever is not Checked, the undecided state included, is stored as ValueUnchecked.
    campo.setAsString(checkState() == Qt::Checked ? ValueChecked : ValueUnchecked);
}

void TQEPcxDBCheckBox::aplicaSomenteLeitura(bool on)
{
    // A QCheckBox has no read-only mode; shutting out mouse and focus stops changes without the
    // greyed look of a disabled box.
    setAttribute(Qt::WA_TransparentForMouseEvents, on);
    setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
}

TQEPcxDBImageComboBox::TQEPcxDBImageComboBox(QWidget* parent) : QComboBox(parent), TcxDBEditor(this)
{
    // activated comes from the user's choice and not from setCurrentIndex, so showing a record
    // does not start an edit.
    connect(this, &QComboBox::activated, this, [this] { usuarioAlterou(); });
}

void TQEPcxDBImageComboBox::AddItem(const QString& descricao, const QString& valor)
{
    addItem(descricao, valor);
}

void TQEPcxDBImageComboBox::mostraValor(const platform::Field* campo)
{
    // The stored value is looked up in the item data, not in the description. With an item "Ativo"
    // holding "A", a field with "A" selects it, while null or an unlisted value selects nothing
    // (-1).
    setCurrentIndex(campo && !campo->isNull() ? findData(campo->asString()) : -1);
}

void TQEPcxDBImageComboBox::gravaValor(platform::Field& campo)
{
    if (currentIndex() < 0)
        campo.clear();
    else
        campo.setAsString(currentData().toString());
}

// ---------------------------------------------------------------- with buttons

TQEPcxDBButtonEdit::TQEPcxDBButtonEdit(QWidget* parent)
    : TcxEditComBotoes(parent), TcxDBEditor(this), FEdit(new QLineEdit(this))
{
    setInterno(FEdit);
    vigiaFoco(FEdit);
    connect(FEdit, &QLineEdit::textEdited, this, [this] { usuarioAlterou(); });
    connect(FEdit, &QLineEdit::returnPressed, this, [this] { PostEditValue(); });
}

void TQEPcxDBButtonEdit::mostraValor(const platform::Field* campo)
{
    // The focus is asked of FEdit, since the container passes it on and does not hold it.
    FEdit->setText(campo ? (FEdit->hasFocus() ? campo->text() : campo->displayText()) : QString());
}

void TQEPcxDBButtonEdit::gravaValor(platform::Field& campo)
{
    campo.setText(FEdit->text());
}

TQEPcxDBRichEdit::TQEPcxDBRichEdit(QWidget* parent)
    : TcxEditComBotoes(parent), TcxDBEditor(this), FEdit(new TRichTextEdit(this))
{
    setInterno(FEdit);
    vigiaFoco(FEdit);
    FEdit->AllowObjects = false;
    connect(FEdit, &QTextEdit::textChanged, this, [this] { usuarioAlterou(); });
}

void TQEPcxDBRichEdit::mostraValor(const platform::Field* campo)
{
    CarregaTextoRico(*FEdit->document(), campo ? RTFDoCampo(*campo) : QByteArray());
}

void TQEPcxDBRichEdit::gravaValor(platform::Field& campo)
{
    // An empty document becomes null, not the rich text markup of an empty page.
    if (FEdit->document()->isEmpty())
        campo.clear();
    else
        GravaTextoRico(campo, *FEdit->document());
}

// ---------------------------------------------------------------- dates and times

namespace {
// Stands for "no date": mostraValor shows null as this value and gravaValor turns it back into
// null.
const QDateTime kSemData(QDate(100, 1, 1), QTime(0, 0));
}

TQEPcxDBDateEdit::TQEPcxDBDateEdit(QWidget* parent) : QDateTimeEdit(parent), TcxDBEditor(this)
{
    vigiaFoco(this);
    setCalendarPopup(true);
    setMinimumDateTime(kSemData);
    // Qt shows this text whenever the value equals the minimum, which is kSemData, so a null date
    // looks blank. It has to be a space, because an empty text switches the feature off.
    setSpecialValueText(QStringLiteral(" "));
    setKind(ckDate);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] { usuarioAlterou(); });
}

void TQEPcxDBDateEdit::setKind(TcxDateEditKind kind)
{
    FKind = kind;
    setDisplayFormat(kind == ckDate ? QStringLiteral("dd/MM/yyyy")
                                    : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void TQEPcxDBDateEdit::Loaded()
{
    QMetaObject::invokeMethod(
        this, [this] { AplicaSkinEdit(this); }, Qt::QueuedConnection);
}

void TQEPcxDBDateEdit::mostraValor(const platform::Field* campo)
{
    setDateTime(campo && !campo->isNull() ? platform::toQDateTime(campo->asDateTime()) : kSemData);
}

void TQEPcxDBDateEdit::gravaValor(platform::Field& campo)
{
    if (dateTime() == kSemData)
        campo.clear();
    else if (FKind == ckDate)
        campo.setAsDateTime(platform::fromQDate(date()));
    else
        campo.setAsDateTime(platform::fromQDateTime(dateTime()));
}

TQEPcxDBTimeEdit::TQEPcxDBTimeEdit(QWidget* parent) : QTimeEdit(parent), TcxDBEditor(this)
{
    vigiaFoco(this);
    setDisplayFormat(QStringLiteral("HH:mm"));
    connect(this, &QTimeEdit::timeChanged, this, [this] { usuarioAlterou(); });
}

void TQEPcxDBTimeEdit::mostraValor(const platform::Field* campo)
{
    setTime(campo && !campo->isNull() ? platform::toQDateTime(campo->asDateTime()).time()
                                      : QTime(0, 0));
}

void TQEPcxDBTimeEdit::gravaValor(platform::Field& campo)
{
    const QTime hora = time();
    // Only hours and minutes are stored, as the format shows no more: 14:35:20, once edited, goes
    // back without its seconds and its date.
    campo.setAsDateTime(platform::encodeTime(hora.hour(), hora.minute(), 0, 0));
}

// ---------------------------------------------------------------- memo

TQEPcxDBMemo::TQEPcxDBMemo(QWidget* parent) : QPlainTextEdit(parent), TcxDBEditor(this)
{
    vigiaFoco(this);
    // textChanged also fires when mostraValor fills the memo; FMostrando keeps that from starting
    // an edit.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { usuarioAlterou(); });
}

void TQEPcxDBMemo::mostraValor(const platform::Field* campo)
{
    setPlainText(campo ? campo->asString() : QString());
}

void TQEPcxDBMemo::gravaValor(platform::Field& campo)
{
    campo.setAsString(toPlainText());
}

// ---------------------------------------------------------------- combo box

class TQEPcxDBComboBox::Combo : public QComboBox {
public:
    Combo(TQEPcxDBComboBox& dono) : QComboBox(&dono), FDono(dono) {}
    void showPopup() override
    {
        // The owner fills the list before it opens, so the popup already shows the new items.
        if (FDono.OnInitPopup)
            FDono.OnInitPopup();
        QComboBox::showPopup();
    }

private:
    TQEPcxDBComboBox& FDono;
};

TQEPcxDBComboBox::TQEPcxDBComboBox(QWidget* parent)
    : TcxEditComBotoes(parent), TcxDBEditor(this), FCombo(new Combo(*this))
{
    FCombo->setEditable(true);
    FCombo->setInsertPolicy(QComboBox::NoInsert);
    FCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Typing completes from the list in place: a completion popup would take the focus
    // from the editor, which counts as leaving it.
    FCombo->completer()->setCompletionMode(QCompleter::InlineCompletion);
    FCombo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    setInterno(FCombo);
    connect(FCombo->lineEdit(), &QLineEdit::textEdited, this, [this] {
        // Marks a text that still awaits its check; Validate does nothing without it.
        FPendente = true;
        usuarioAlterou();
    });
    connect(FCombo, &QComboBox::activated, this, [this](int indice) {
        // Leaving the editor also "activates" the item that matches the text shown, which
        // is what the field already holds after a check.
        const platform::Field* campo = Field();
        if (campo && FCombo->itemText(indice) == campo->asString())
            return;
        // A choice from the list is checked at once, while typed text waits for Tab, Enter or the
        // loss of focus.
        FPendente = true;
        usuarioAlterou();
        Validate();
    });
}

QComboBox& TQEPcxDBComboBox::ComboBox()
{
    return *FCombo;
}

QStringList TQEPcxDBComboBox::Items() const
{
    QStringList itens;
    for (int i = 0; i < FCombo->count(); ++i)
        itens << FCombo->itemText(i);
    return itens;
}

void TQEPcxDBComboBox::setItems(const QStringList& itens)
{
    // Clearing and refilling changes the text: Qt selects the first item added to an empty list.
    // With "An" typed and "Ana" arriving as first item, the editor would jump to "Ana", so the
    // selection is removed and the text put back last.
    const QString texto = FCombo->currentText();
    FCombo->clear();
    FCombo->addItems(itens);
    FCombo->setCurrentIndex(-1);
    FCombo->setEditText(texto);
}

void TQEPcxDBComboBox::DropDown()
{
    FCombo->showPopup();
}

void TQEPcxDBComboBox::Validate()
{
    // One change gets one check: Tab validates on the key press, and the focus loss that follows
    // finds nothing pending. FValidando stops a second run if the owner's check itself moves the
    // focus.
    if (FValidando || !FPendente)
        return;
    FPendente = false;
    FValidando = true;
    try {
        QString texto = FCombo->currentText();
        if (OnValidate)
            OnValidate(texto);
        FValidando = false;
    } catch (const std::exception& erro) {
        FValidando = false;
        MsgInfo(platform::errorMessage(erro), 396, 860);
    }
    // What the field holds now is what the editor shows: the owner's check has written the
    // fields it wanted, and the typed text itself is never stored.
    DataLink().reset();
}

void TQEPcxDBComboBox::mostraValor(const platform::Field* campo)
{
    FCombo->setEditText(campo ? campo->asString() : QString());
}

// Writing here would put the search text into the bound field, over what OnValidate has stored
// there.
void TQEPcxDBComboBox::gravaValor(platform::Field&) {}

void TQEPcxDBComboBox::aplicaSomenteLeitura(bool on)
{
    FCombo->lineEdit()->setReadOnly(on);
    // Read-only text alone would still let the list open and an item be chosen.
    FCombo->setEnabled(!on);
}

bool TQEPcxDBComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // An editable QComboBox is the focus proxy of its line edit, so focus and keys arrive at
    // FCombo.
    if (watched == FCombo) {
        if (event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(FCombo->lineEdit(), &QLineEdit::selectAll,
                                      Qt::QueuedConnection);
        // Focus lost to the drop-down list is not leaving; checking then would judge a text the
        // user is still choosing.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
            !QApplication::activePopupWidget())
            Validate();
        if (event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            if (tecla == Qt::Key_Tab || tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
                Validate();
        }
    }
    return TcxEditComBotoes::eventFilter(watched, event);
}

// ---------------------------------------------------------------- image

TQEPcxDBImage::TQEPcxDBImage(QWidget* parent) : TPictureBox(parent), TcxDBEditor(this)
{
    OnChange = [this] { usuarioAlterou(); };
}

void TQEPcxDBImage::mostraValor(const platform::Field* campo)
{
    // Null and no field both show as an empty picture, and gravaValor turns an empty picture back
    // into null.
    setPictureBytes(campo && !campo->isNull() ? campo->asBytes() : QByteArray());
}

void TQEPcxDBImage::gravaValor(platform::Field& campo)
{
    if (PictureBytes().isEmpty())
        campo.clear();
    else
        campo.setAsBytes(PictureBytes());
}

}  // namespace zol
