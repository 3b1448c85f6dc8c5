/*
 * Supplies scripts with a Pascal-style runtime built on Qt: control settings and events, dialogs,
 * text, number, file and date routines, data-access helpers and component creation. Each define
 * function registers one group of names on a ScriptEngine, and the bibliotecas table ties such
 * functions, or small lambdas, to library names. The registered lambdas run later, when a script
 * calls them, and take their arguments by position from a QVariantList, so each body must agree
 * with the parameter text beside it. Dates travel as TDateTime numbers, with whole days before the
 * decimal point and the time of day after it. A second table pairs class names with component
 * factories.
 */
#include "framework/ui/script/PlatformLibraries.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "framework/library/Exception.h"
#include "framework/library/Numbers.h"
#include "framework/library/TextRoutines.h"
#include "framework/ui/dataaware/TBCheckBox.h"
#include "framework/ui/dataaware/TBComboBox.h"
#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/dataaware/TBGrid.h"
#include "framework/ui/dataaware/TBImage.h"
#include "framework/ui/dataaware/TBLookupCombo.h"
#include "framework/ui/dataaware/TBNavigator.h"
#include "framework/ui/script/ClientDataSetComponents.h"
#include "framework/ui/script/FontScript.h"
#include "framework/ui/script/ScriptEvents.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "framework/ui/script/ScriptRoutines.h"
#include "framework/ui/script/StringListScript.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/dataset/FloatFormat.h"
#include "platform/dataset/Params.h"
#include "platform/dataset/SqlCursor.h"
#include "platform/dialogs/MessageDialog.h"

namespace zol {
namespace {

using Args = QVariantList;
using platform::TDateTime;

// ---------------------------------------------------------------- widgets' common settings

// A setting every object of a class has under its usual name; a class with a property of
// that name of its own keeps it.
template <class T>
void defineAjuste(ScriptEngine& e, const char* nome, QMetaType tipo,
                  std::function<QVariant(T*)> ler, std::function<void(T*, const QVariant&)> gravar)
{
    // The name is copied into a QByteArray that both accessors capture by value, so they do not
    // depend on the caller's pointer after this function returns.
    const QByteArray proprio(nome);
    // The choice between the object's own property and the general accessor is made on each
    // access, from the object's real class, so one registration on a base class serves its
    // descendants. The lookup is case-sensitive: Qt's own "enabled" does not count as "Enabled".
    e.DefineObjectProperty(
        T::staticMetaObject, QString::fromLatin1(nome), tipo,
        [proprio, ler](QObject* self) {
            if (self->metaObject()->indexOfProperty(proprio) >= 0)
                return self->property(proprio);
            // The static_cast has no check of its own; it relies on the engine using this property
            // just for objects of class T, under whose meta-object it was defined.
            return ler(static_cast<T*>(self));
        },
        [proprio, gravar](QObject* self, const QVariant& valor) {
            // Testing the index first matters for writing too, because setProperty on an
            // undeclared name would quietly create a dynamic property instead of reaching the
            // control.
            if (self->metaObject()->indexOfProperty(proprio) >= 0) {
                // setProperty returns false when the value cannot be converted to the property's
                // type or the property has no setter. The exception makes that visible to the
                // script instead of losing the assignment.
                if (!self->setProperty(proprio, valor))
                    throw Exception(QStringLiteral("valor inválido"));
                return;
            }
            gravar(static_cast<T*>(self), valor);
        });
}

// Finds the visible label of a control by trying the kinds that have one. QAbstractButton covers
// push buttons, tool buttons, check boxes and radio buttons at once. Whatever matches nothing
// falls back to the window title, which is what a form shows as its caption.
QString legenda(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return w->windowTitle();
}

// The writing side of legenda. The two must test the same classes, or a script would read back
// something other than what it had set.
void mudaLegenda(QWidget* w, const QString& texto)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(texto);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(texto);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(texto);
    else
        w->setWindowTitle(texto);
}

// What the user typed or chose in an editor, as plain text. A control that is none of these three
// answers with its caption, so Text and Caption agree for a label or a button.
QString texto(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    return legenda(w);
}

// The writing side of texto, with the same classes and the same fallback. On a combo box that is
// not editable, setCurrentText selects the item with that text and leaves the selection alone when
// no item matches.
void mudaTexto(QWidget* w, const QString& novo)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(novo);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(novo);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentText(novo);
    else
        mudaLegenda(w, novo);
}

// What a window's close handler makes of it.
enum { caNone, caHide, caFree, caMinimize };

// The events every control raises (entering and leaving it, a window shown or closed), a
// button's click and an editor's change.
void defineEventosControles(ScriptEngine& e)
{
    const QString remetente = QStringLiteral("Sender: TObject");
    const QMetaObject& controle = QWidget::staticMetaObject;
    // Enter, exit, show and close have no common signal in QWidget, so these events are taken from
    // the QEvent the widget receives. The button and editor events further down are tied to
    // signals instead.
    e.DefineObjectEvent(controle, "OnEnter", remetente, EventoRecebido(QEvent::FocusIn));
    e.DefineObjectEvent(controle, "OnExit", remetente, EventoRecebido(QEvent::FocusOut));
    e.DefineObjectEvent(controle, "OnShow", remetente, EventoRecebido(QEvent::Show));
    // The handler says what becomes of the window: caNone keeps it open, caMinimize
    // minimises it instead, caFree frees it once closed, caHide (the default) closes it.
    e.DefineObjectEvent(controle, "OnClose", "Sender: TObject; var Action: integer",
                        EventoRecebido(QEvent::Close, {int(caHide)},
                                       [](QObject* self, QEvent* evento, const Args& a) {
                                           // a[0] is the sender and a[1] the Action parameter,
                                           // which starts as caHide, so a handler that does not
                                           // touch it lets the window close.
                                           auto* janela = static_cast<QWidget*>(self);
                                           switch (a[1].toInt()) {
                                               case caNone:
                                                   // An ignored close event is how Qt learns that the
                                                   // window must stay open. The two branches that
                                                   // ignore the event return true, and the ones that
                                                   // let it close return false.
                                                   evento->ignore();
                                                   return true;
                                               case caMinimize:
                                                   evento->ignore();
                                                   janela->showMinimized();
                                                   return true;
                                               case caFree:
                                                   // Qt looks at this attribute after the close event
                                                   // has been handled, so setting it here is still in
                                                   // time, and the deletion waits until the window has
                                                   // really closed.
                                                   janela->setAttribute(Qt::WA_DeleteOnClose);
                                                   return false;
                                               default:
                                                   return false;
                                           }
                                       }));
    // Registered on the abstract base, so push buttons, tool buttons, check boxes and radio
    // buttons share this one definition.
    e.DefineObjectEvent(QAbstractButton::staticMetaObject, "OnClick", remetente,
                        EventoDeSinal(&QAbstractButton::clicked));
    e.DefineObjectEvent(QAction::staticMetaObject, "OnExecute", remetente,
                        EventoDeSinal(&QAction::triggered));
    // The editors have no common base class with a change signal, so OnChange is registered once
    // for each editor class, with the signal that class has.
    e.DefineObjectEvent(QLineEdit::staticMetaObject, "OnChange", remetente,
                        EventoDeSinal(&QLineEdit::textChanged));
    e.DefineObjectEvent(QPlainTextEdit::staticMetaObject, "OnChange", remetente,
                        EventoDeSinal(&QPlainTextEdit::textChanged));
    e.DefineObjectEvent(QTextEdit::staticMetaObject, "OnChange", remetente,
                        EventoDeSinal(&QTextEdit::textChanged));
    e.DefineObjectEvent(QComboBox::staticMetaObject, "OnChange", remetente,
                        EventoDeSinal(&QComboBox::currentTextChanged));
    e.DefineObjectEvent(QSpinBox::staticMetaObject, "OnChange", remetente,
                        EventoDeSinal(&QSpinBox::valueChanged));
    e.DefineObjectEvent(QDoubleSpinBox::staticMetaObject, "OnChange", remetente,
                        EventoDeSinal(&QDoubleSpinBox::valueChanged));
    e.DefineObjectEvent(QDateTimeEdit::staticMetaObject, "OnChange", remetente,
                        EventoDeSinal(&QDateTimeEdit::dateTimeChanged));
    // The values come from the position in the list: caNone is 0, caHide 1, caFree 2 and
    // caMinimize 3. The list must keep the order of the enum above, since the OnClose code
    // compares the script's number with the enum.
    int acao = 0;
    for (const char* nome : {"caNone", "caHide", "caFree", "caMinimize"})
        e.DefineConstant(QString::fromLatin1(nome), acao++);
}

// Registers the settings shared by controls, then their events. Because of defineAjuste, a control
// class that declares a property with one of these names, in this same spelling, answers with its
// own.
void defineControles(ScriptEngine& e)
{
    const QMetaType inteiro = QMetaType::fromType<int>();
    const QMetaType logico = QMetaType::fromType<bool>();
    // The trailing underscore keeps this local from hiding the function texto, which the Text
    // property calls further down.
    const QMetaType texto_ = QMetaType::fromType<QString>();
    // Qt moves and resizes in pairs, while scripts set one number at a time, so each setter passes
    // the other coordinate or dimension as it stands. Left = 50 on a control at (10, 20) gives
    // move(50, 20).
    defineAjuste<QWidget>(
        e, "Left", inteiro, [](QWidget* w) { return QVariant(w->x()); },
        [](QWidget* w, const QVariant& v) { w->move(v.toInt(), w->y()); });
    defineAjuste<QWidget>(
        e, "Top", inteiro, [](QWidget* w) { return QVariant(w->y()); },
        [](QWidget* w, const QVariant& v) { w->move(w->x(), v.toInt()); });
    defineAjuste<QWidget>(
        e, "Width", inteiro, [](QWidget* w) { return QVariant(w->width()); },
        [](QWidget* w, const QVariant& v) { w->resize(v.toInt(), w->height()); });
    defineAjuste<QWidget>(
        e, "Height", inteiro, [](QWidget* w) { return QVariant(w->height()); },
        [](QWidget* w, const QVariant& v) { w->resize(w->width(), v.toInt()); });
    // isHidden looks at the control's own state. A control on a window not yet shown therefore
    // reads as visible unless it was hidden itself, where isVisible would say false.
    defineAjuste<QWidget>(
        e, "Visible", logico, [](QWidget* w) { return QVariant(!w->isHidden()); },
        [](QWidget* w, const QVariant& v) { w->setVisible(v.toBool()); });
    // isEnabled also reflects the parents: a control inside a disabled panel reads as false, even
    // after a script has set it to true, until the panel is enabled.
    defineAjuste<QWidget>(
        e, "Enabled", logico, [](QWidget* w) { return QVariant(w->isEnabled()); },
        [](QWidget* w, const QVariant& v) { w->setEnabled(v.toBool()); });
    defineAjuste<QWidget>(
        e, "Hint", texto_, [](QWidget* w) { return QVariant(w->toolTip()); },
        [](QWidget* w, const QVariant& v) { w->setToolTip(v.toString()); });
    defineAjuste<QWidget>(
        e, "Caption", texto_, [](QWidget* w) { return QVariant(legenda(w)); },
        [](QWidget* w, const QVariant& v) { mudaLegenda(w, v.toString()); });
    defineAjuste<QWidget>(
        e, "Text", texto_, [](QWidget* w) { return QVariant(texto(w)); },
        [](QWidget* w, const QVariant& v) { mudaTexto(w, v.toString()); });
    // The font is an object of its own, as scripts write it: edit.Font.Size = 12.
    defineAjuste<QWidget>(
        e, "Font", QMetaType::fromType<QObject*>(),
        [](QWidget* w) { return QVariant::fromValue<QObject*>(TFontScript::of(*w)); },
        [](QWidget* w, const QVariant& v) { TFontScript::of(*w)->Assign(v.value<QObject*>()); });
    e.DefineObjectMethod(QWidget::staticMetaObject, "SetFocus", "", false,
                         [](QObject* self, const Args&) {
                             // A focus reason is passed explicitly because this Qt overload needs
                             // one; OtherFocusReason marks the change as coming from neither mouse
                             // nor keyboard.
                             static_cast<QWidget*>(self)->setFocus(Qt::OtherFocusReason);
                             return QVariant();
                         });
    defineEventosControles(e);
}

// ---------------------------------------------------------------- dialogs

enum { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
// Powers of two, so that several buttons fit in one number and can be tested apart: mbYes or mbNo
// gives 3. The mr results that follow are plain consecutive numbers and must not be combined.
enum { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64 };
enum { mrNone, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo };

// The buttons as a number of mb flags or an array of them.
int botoes(const QVariant& valor)
{
    // An array is folded with a bitwise or, so a repeated button does no harm and combined
    // constants may appear inside it: [mbYesNo, mbCancel] gives 3 or 8, which is 11. An empty
    // array gives 0. StringReplace uses the same routine for its flags.
    if (valor.typeId() == QMetaType::QVariantList) {
        int flags = 0;
        for (const QVariant& v : valor.toList())
            flags |= v.toInt();
        return flags;
    }
    return valor.toInt();
}

void defineDialogos(ScriptEngine& e)
{
    DefineProcedimento(e, "ShowMessage", "Msg: string", [](const Args& a) {
        platform::showMessage(platform::MessageKind::Plain, a[0].toString());
    });
    DefineFuncao(e, "MessageDlg",
                 "Msg: string; DlgType: integer; Buttons: variant; HelpCtx: integer = 0",
                 [](const Args& a) {
                     // Connects the script's flags with Qt's buttons. A new mb flag needs a row
                     // here, a constant below and a case in the switch that turns the answer into
                     // an mr number.
                     static const std::pair<int, QMessageBox::StandardButton> mapa[] = {
                         {mbYes, QMessageBox::Yes},      {mbNo, QMessageBox::No},
                         {mbOK, QMessageBox::Ok},        {mbCancel, QMessageBox::Cancel},
                         {mbAbort, QMessageBox::Abort},  {mbRetry, QMessageBox::Retry},
                         {mbIgnore, QMessageBox::Ignore}};
                     platform::MessageRequest pedido;
                     const int tipo = a[1].toInt();
                     // mtCustom and unknown numbers fall through to the plain kind instead of
                     // raising an error.
                     pedido.Kind = tipo == mtWarning        ? platform::MessageKind::Warning
                                   : tipo == mtError        ? platform::MessageKind::Error
                                   : tipo == mtInformation  ? platform::MessageKind::Information
                                   : tipo == mtConfirmation ? platform::MessageKind::Confirmation
                                                            : platform::MessageKind::Plain;
                     pedido.Text = a[0].toString();
                     const int flags = botoes(a[2]);
                     // Cleared first, so that the dialog shows the buttons the script asked for
                     // and not whatever a new request starts with.
                     pedido.Buttons = {};
                     for (const auto& [flag, botao] : mapa)
                         if (flags & flag)
                             pedido.Buttons |= botao;
                     // With no known flag, as for 0 or an empty array, the dialog would be left
                     // without a requested button, so it gets an Ok.
                     if (!pedido.Buttons)
                         pedido.Buttons = QMessageBox::Ok;
                     switch (platform::showMessage(pedido)) {
                         case QMessageBox::Ok:
                             return QVariant(int(mrOk));
                         case QMessageBox::Cancel:
                             return QVariant(int(mrCancel));
                         case QMessageBox::Abort:
                             return QVariant(int(mrAbort));
                         case QMessageBox::Retry:
                             return QVariant(int(mrRetry));
                         case QMessageBox::Ignore:
                             return QVariant(int(mrIgnore));
                         case QMessageBox::Yes:
                             return QVariant(int(mrYes));
                         case QMessageBox::No:
                             return QVariant(int(mrNo));
                         // An answer outside the mapped buttons is reported as mrNone, which is 0.
                         default:
                             return QVariant(int(mrNone));
                     }
                 });
    DefineFuncao(
        e, "InputBox", "ACaption: string; APrompt: string; ADefault: string", [](const Args& a) {
            bool ok = false;
            const QString valor = QInputDialog::getText(nullptr, a[0].toString(), a[1].toString(),
                                                        QLineEdit::Normal, a[2].toString(), &ok);
            // Cancelling gives back the default text, so the script cannot tell it from accepting
            // the default unchanged. An empty text that was accepted is returned as empty.
            return QVariant(ok ? valor : a[2].toString());
        });
    // Numbered by position from 0, so the names must stay in the order of the mt enum that
    // MessageDlg compares against.
    int n = 0;
    for (const char* nome : {"mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom"})
        e.DefineConstant(QString::fromLatin1(nome), n++);
    // The last three are ready-made sums: mbYesNo is 3, mbYesNoCancel is 11 and mbOKCancel is 12.
    // MessageDlg takes them apart again bit by bit.
    for (auto [nome, valor] : {std::pair{"mbYes", int(mbYes)},
                               {"mbNo", int(mbNo)},
                               {"mbOK", int(mbOK)},
                               {"mbCancel", int(mbCancel)},
                               {"mbAbort", int(mbAbort)},
                               {"mbRetry", int(mbRetry)},
                               {"mbIgnore", int(mbIgnore)},
                               {"mbYesNo", mbYes | mbNo},
                               {"mbYesNoCancel", mbYes | mbNo | mbCancel},
                               {"mbOKCancel", mbOK | mbCancel}})
        e.DefineConstant(QString::fromLatin1(nome), valor);
    // The counter starts again for the results: mrNone is 0, mrOk 1 and so on to mrNo, 7. The
    // order has to follow the mr enum, because MessageDlg returns the enum's numbers and scripts
    // compare them with these constants.
    n = 0;
    for (const char* nome :
         {"mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore", "mrYes", "mrNo"})
        e.DefineConstant(QString::fromLatin1(nome), n++);
}

// ---------------------------------------------------------------- SysUtils

QString dataParaTexto(TDateTime valor, const char* padrao)
{
    return platform::formatDateTime(QString::fromLatin1(padrao), valor);
}

// Shared ending of StrToDate and StrToDateTime: the caller parses, and an empty optional becomes
// an exception quoting the text the script passed.
TDateTime textoParaData(const QString& texto, std::optional<TDateTime> lido)
{
    if (!lido)
        throw Exception(QStringLiteral("'%1' não é uma data válida").arg(texto));
    return *lido;
}

// Registers the general routines: conversions, clock, text and file names. Where a routine comes
// in a strict and a Def form, the strict one raises an exception on bad text and the Def one
// returns the given default.
void defineSysUtils(ScriptEngine& e)
{
    DefineFuncao(e, "IntToStr", "Value: int64",
                 [](const Args& a) { return QVariant(a[0].toString()); });
    DefineFuncao(e, "StrToInt", "S: string", [](const Args& a) {
        bool ok = false;
        // Blanks around the number are accepted. toLongLong takes the whole remaining text or
        // nothing, so "12a" fails, and so does a number too large for 64 bits. The message quotes
        // the text as the script gave it, untrimmed.
        const qint64 v = a[0].toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw Exception(
                QStringLiteral("'%1' não é um valor inteiro válido").arg(a[0].toString()));
        return QVariant(v);
    });
    DefineFuncao(e, "StrToIntDef", "S: string; Default: int64", [](const Args& a) {
        bool ok = false;
        const qint64 v = a[0].toString().trimmed().toLongLong(&ok);
        // The failure case is decided by ok and not by the value, because a failed conversion
        // gives 0, which is also a valid result.
        return QVariant(ok ? v : a[1].toLongLong());
    });
    DefineFuncao(e, "FloatToStr", "Value: double", [](const Args& a) {
        return QVariant(platform::formatFloat(QString(), a[0].toDouble()));
    });
    DefineFuncao(e, "FormatFloat", "Format: string; Value: double", [](const Args& a) {
        return QVariant(platform::formatFloat(a[0].toString(), a[1].toDouble()));
    });
    DefineFuncao(e, "StrToFloatDef", "S: string; Default: double", [](const Args& a) {
        // The optional keeps a text that reads as zero apart from one that does not read as a
        // number; just the latter takes the default.
        const std::optional<double> v = TryStrToFloat(a[0].toString());
        return QVariant(v ? *v : a[1].toDouble());
    });
    DefineFuncao(e, "Now", "", [](const Args&) { return QVariant(platform::now()); });
    DefineFuncao(e, "Date", "", [](const Args&) { return QVariant(platform::today()); });
    DefineFuncao(e, "Time", "", [](const Args&) {
        // The clock is read once into a local. Two separate readings could fall on either side of
        // midnight and give a fraction outside the 0 to 1 range.
        const TDateTime agora = platform::now();
        return QVariant(agora - std::floor(agora));
    });
    DefineFuncao(e, "DateToStr", "Date: TDateTime",
                 [](const Args& a) { return QVariant(dataParaTexto(a[0].toDouble(), "ddddd")); });
    DefineFuncao(e, "TimeToStr", "Time: TDateTime",
                 [](const Args& a) { return QVariant(dataParaTexto(a[0].toDouble(), "tt")); });
    DefineFuncao(e, "DateTimeToStr", "DateTime: TDateTime",
                 [](const Args& a) { return QVariant(dataParaTexto(a[0].toDouble(), "c")); });
    DefineFuncao(e, "FormatDateTime", "Format: string; DateTime: TDateTime", [](const Args& a) {
        return QVariant(platform::formatDateTime(a[0].toString(), a[1].toDouble()));
    });
    DefineFuncao(e, "StrToDate", "S: string", [](const Args& a) {
        return QVariant(textoParaData(a[0].toString(), platform::parseDate(a[0].toString())));
    });
    DefineFuncao(e, "StrToDateTime", "S: string", [](const Args& a) {
        return QVariant(textoParaData(a[0].toString(), platform::parseDateTime(a[0].toString())));
    });
    DefineFuncao(e, "EncodeDate", "Year, Month, Day: integer", [](const Args& a) {
        // Checked before encoding so that a bad combination reaches the script as an exception
        // with a message. EncodeTime below follows the same pattern.
        if (!platform::isValidDate(a[0].toInt(), a[1].toInt(), a[2].toInt()))
            throw Exception(QStringLiteral("Data inválida"));
        return QVariant(platform::encodeDate(a[0].toInt(), a[1].toInt(), a[2].toInt()));
    });
    DefineFuncao(e, "EncodeTime", "Hour, Min, Sec, MSec: integer", [](const Args& a) {
        if (!platform::isValidTime(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()))
            throw Exception(QStringLiteral("Hora inválida"));
        return QVariant(
            platform::encodeTime(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()));
    });
    DefineFuncao(e, "DayOfWeek", "Date: TDateTime",
                 [](const Args& a) { return QVariant(platform::dayOfWeek(a[0].toDouble())); });
    DefineFuncao(e, "IsLeapYear", "Year: integer",
                 [](const Args& a) { return QVariant(QDate::isLeapYear(a[0].toInt())); });
    DefineFuncao(e, "IncMonth", "Date: TDateTime; NumberOfMonths: integer = 1", [](const Args& a) {
        // Goes through QDateTime for its month arithmetic, which keeps the time of day and falls
        // back to the month's last day when needed: 31 January plus one month is 28 or 29
        // February. A negative count goes back in time.
        return QVariant(platform::fromQDateTime(
            platform::toQDateTime(a[0].toDouble()).addMonths(a[1].toInt())));
    });
    DefineFuncao(e, "Trim", "S: string",
                 [](const Args& a) { return QVariant(a[0].toString().trimmed()); });
    DefineFuncao(e, "TrimLeft", "S: string",
                 [](const Args& a) { return QVariant(Ltrim(a[0].toString())); });
    DefineFuncao(e, "TrimRight", "S: string",
                 [](const Args& a) { return QVariant(Rtrim(a[0].toString())); });
    // Both spellings share one body, as QString is Unicode and toUpper handles accented letters as
    // well. The lower-case pair below works the same way.
    for (const char* nome : {"UpperCase", "AnsiUpperCase"})
        DefineFuncao(e, QString::fromLatin1(nome), "S: string",
                     [](const Args& a) { return QVariant(a[0].toString().toUpper()); });
    for (const char* nome : {"LowerCase", "AnsiLowerCase"})
        DefineFuncao(e, QString::fromLatin1(nome), "S: string",
                     [](const Args& a) { return QVariant(a[0].toString().toLower()); });
    DefineFuncao(e, "Copy", "S: string; Index: integer; Count: integer", [](const Args& a) {
        // Index and Count are handed to SubStr as the script wrote them, with no shift here, so
        // the counting base is the one SubStr uses.
        return QVariant(SubStr(a[0].toString(), a[1].toInt(), a[2].toInt()));
    });
    DefineFuncao(e, "Pos", "SubStr: string; S: string", [](const Args& a) {
        // Script positions start at 1. Adding one also turns indexOf's -1 for a missing text into
        // 0: Pos('c', 'abc') is 3 and Pos('x', 'abc') is 0.
        return QVariant(int(a[1].toString().indexOf(a[0].toString()) + 1));
    });
    // Counts UTF-16 units, as QString does, so a character outside the basic plane counts as two.
    DefineFuncao(e, "Length", "S: string",
                 [](const Args& a) { return QVariant(int(a[0].toString().size())); });
    DefineFuncao(e, "QuotedStr", "S: string", [](const Args& a) {
        // Inner quotes are doubled before the outer ones are added; in the other order the
        // enclosing quotes would be doubled too. The text d'água becomes 'd''água'.
        return QVariant(u'\'' + a[0].toString().replace(QStringLiteral("'"), QStringLiteral("''")) +
                        u'\'');
    });
    DefineFuncao(e, "IntToHex", "Value: int64; Digits: integer", [](const Args& a) {
        // Digits is a minimum width and not a limit: 255 with 4 digits gives 00FF, while 4096 with
        // 2 digits stays 1000.
        return QVariant(
            QString::number(a[0].toLongLong(), 16).toUpper().rightJustified(a[1].toInt(), u'0'));
    });
    DefineFuncao(e, "StringReplace", "S, OldPattern, NewPattern: string; Flags: variant = 0",
                 [](const Args& a) {
                     // Flags may be one number or an array, like the buttons of MessageDlg:
                     // [rfReplaceAll, rfIgnoreCase] arrives here as 3. The literals 1 and 2 tested
                     // below must match the two constants registered after this function.
                     const int flags = botoes(a[3]);
                     const Qt::CaseSensitivity caixa =
                         flags & 2 ? Qt::CaseInsensitive : Qt::CaseSensitive;
                     QString s = a[0].toString();
                     const QString velho = a[1].toString();
                     // An empty pattern matches at every position in QString, so the text is
                     // returned untouched before any search.
                     if (velho.isEmpty())
                         return QVariant(s);
                     if (flags & 1)
                         return QVariant(s.replace(velho, a[2].toString(), caixa));
                     // Without rfReplaceAll, just the first match changes: replacing "a" with "b"
                     // in "aaa" gives "baa", and with the flag "bbb". The length removed is that
                     // of the old pattern, since the new text may be longer or shorter.
                     const qsizetype onde = s.indexOf(velho, 0, caixa);
                     return QVariant(onde < 0 ? s : s.replace(onde, velho.size(), a[2].toString()));
                 });
    e.DefineConstant("rfReplaceAll", 1);
    e.DefineConstant("rfIgnoreCase", 2);
    // isFile is false for a directory, and isDir is false for a file, so a path that exists
    // satisfies at most one of FileExists and DirectoryExists.
    DefineFuncao(e, "FileExists", "FileName: string",
                 [](const Args& a) { return QVariant(QFileInfo(a[0].toString()).isFile()); });
    DefineFuncao(e, "DirectoryExists", "Directory: string",
                 [](const Args& a) { return QVariant(QFileInfo(a[0].toString()).isDir()); });
    DefineFuncao(e, "ExtractFileName", "FileName: string",
                 [](const Args& a) { return QVariant(QFileInfo(a[0].toString()).fileName()); });
    DefineFuncao(e, "ExtractFilePath", "FileName: string", [](const Args& a) {
        const QString nome = a[0].toString();
        // Keeps the final slash, so a file name can be appended directly: "dir/a.txt" has its
        // slash at index 3, and left(4) gives "dir/". With no slash, lastIndexOf is -1 and the
        // result is empty.
        return QVariant(nome.left(nome.lastIndexOf(u'/') + 1));
    });
    DefineFuncao(e, "ExtractFileExt", "FileName: string", [](const Args& a) {
        // The directory is removed first, so a dot in a folder name is not taken for the start of
        // an extension. The result includes the dot, and "a.tar.gz" gives ".gz".
        const QString nome = QFileInfo(a[0].toString()).fileName();
        const qsizetype ponto = nome.lastIndexOf(u'.');
        return QVariant(ponto < 0 ? QString() : nome.mid(ponto));
    });
    DefineFuncao(e, "ChangeFileExt", "FileName: string; Extension: string", [](const Args& a) {
        const QString nome = a[0].toString();
        const qsizetype barra = nome.lastIndexOf(u'/');
        const qsizetype ponto = nome.lastIndexOf(u'.');
        // The dot counts as the start of an extension when it comes after the last slash. In
        // "v1.2/nome" the dot is at 2 and the slash at 4, so nothing is cut and the extension is
        // appended. Without dot or slash both are -1, which also leaves the name whole. Extension
        // must bring its own dot.
        return QVariant((ponto > barra ? nome.left(ponto) : nome) + a[1].toString());
    });
    DefineFuncao(e, "IncludeTrailingPathDelimiter", "S: string", [](const Args& a) {
        const QString s = a[0].toString();
        return QVariant(s.endsWith(u'/') ? s : s + u'/');
    });
}

// ---------------------------------------------------------------- DateUtils

QDateTime qdt(const QVariant& v)
{
    return platform::toQDateTime(v.toDouble());
}

// Registers the date routines from tables of small functions. Each table has one function-pointer
// type, so its entries must not capture anything and must share the table's signature.
void defineDateUtils(ScriptEngine& e)
{
    using F = QDateTime (*)(const QDateTime&, qint64);
    // The first entry names the pair type for the whole list, which lets the lambdas after it
    // convert to F. Weeks, hours and minutes are reduced to days or seconds: IncHour with 2 adds
    // 7200 seconds. IncYear from 29 February lands on 28 February when the target year is not a
    // leap year.
    for (auto [nome, f] :
         {std::pair<const char*, F>{"IncDay",
                                    [](const QDateTime&d, qint64 n) { return d.addDays(n); }},
          {"IncWeek", [](const QDateTime&d, qint64 n) { return d.addDays(7 * n); }},
          {"IncYear", [](const QDateTime&d, qint64 n) { return d.addYears(int(n)); }},
          {"IncHour", [](const QDateTime&d, qint64 n) { return d.addSecs(3600 * n); }},
          {"IncMinute", [](const QDateTime&d, qint64 n) { return d.addSecs(60 * n); }},
          {"IncSecond", [](const QDateTime&d, qint64 n) { return d.addSecs(n); }}})
        DefineFuncao(e, QString::fromLatin1(nome), "AValue: TDateTime; ANumberOf: int64 = 1",
                     [f](const Args& a) {
                         // f is captured by value because the loop variable is gone by the time a
                         // script calls the routine. The date is converted to QDateTime for the
                         // arithmetic and back for the script.
                         return QVariant(platform::fromQDateTime(f(qdt(a[0]), a[1].toLongLong())));
                     });
    DefineFuncao(e, "DaysBetween", "ANow: TDateTime; AThen: TDateTime", [](const Args& a) {
        // Counts full days in either order of the arguments: 10.25 and 12.0 differ by 1.75, which
        // gives 1. The small addition, under a tenth of a millisecond, stops a difference that is
        // a whole number of days but was stored slightly below it from losing a day.
        return QVariant(qint64(std::floor(std::abs(a[0].toDouble() - a[1].toDouble()) + 1e-9)));
    });
    using Parte = int (*)(TDateTime);
    // Routines that pick one integer out of a date. DayOfTheWeek follows QDate, where Monday is 1
    // and Sunday is 7; DayOfWeek in defineSysUtils goes through the platform's own routine
    // instead.
    for (auto [nome, f] :
         {std::pair<const char*, Parte>{"YearOf",
                                        [](TDateTime d) { return platform::decodeDate(d).year; }},
          {"MonthOf", [](TDateTime d) { return platform::decodeDate(d).month; }},
          {"DayOf", [](TDateTime d) { return platform::decodeDate(d).day; }},
          {"HourOf", [](TDateTime d) { return platform::decodeTime(d).hour; }},
          {"MinuteOf", [](TDateTime d) { return platform::decodeTime(d).minute; }},
          {"SecondOf", [](TDateTime d) { return platform::decodeTime(d).second; }},
          {"DaysInMonth", [](TDateTime d) { return platform::toQDate(d).daysInMonth(); }},
          {"DayOfTheWeek", [](TDateTime d) { return platform::toQDate(d).dayOfWeek(); }}})
        DefineFuncao(e, QString::fromLatin1(nome), "AValue: TDateTime",
                     [f](const Args& a) { return QVariant(f(a[0].toDouble())); });
    using Dia = TDateTime (*)(TDateTime);
    // Routines that give back another TDateTime. The end of a day is its last millisecond,
    // 86399999 of the day's 86400000, so it still belongs to that day; adding 1 instead would give
    // the start of the next one.
    for (auto [nome, f] :
         {std::pair<const char*, Dia>{"DateOf", [](TDateTime d) { return std::floor(d); }},
          {"TimeOf", [](TDateTime d) { return d - std::floor(d); }},
          {"StartOfTheDay", [](TDateTime d) { return std::floor(d); }},
          {"EndOfTheDay", [](TDateTime d) { return std::floor(d) + 86399999.0 / 86400000.0; }},
          {"StartOfTheMonth",
           [](TDateTime d) {
               const platform::DateParts p = platform::decodeDate(d);
               return platform::encodeDate(p.year, p.month, 1);
           }},
          {"EndOfTheMonth", [](TDateTime d) {
               // daysInMonth takes care of leap years: any moment in February 2024 gives the 29th
               // at 23:59:59.999.
               const QDate q = platform::toQDate(d);
               return platform::encodeDate(q.year(), q.month(), q.daysInMonth()) +
                      86399999.0 / 86400000.0;
           }}})
        DefineFuncao(e, QString::fromLatin1(nome), "AValue: TDateTime",
                     [f](const Args& a) { return QVariant(f(a[0].toDouble())); });
    DefineFuncao(e, "Today", "", [](const Args&) { return QVariant(platform::today()); });
    // A day is 1 in a TDateTime, so the neighbouring dates need no calendar arithmetic.
    DefineFuncao(e, "Yesterday", "", [](const Args&) { return QVariant(platform::today() - 1); });
    DefineFuncao(e, "Tomorrow", "", [](const Args&) { return QVariant(platform::today() + 1); });
}

// ---------------------------------------------------------------- data access

void defineDB(ScriptEngine& e)
{
    // A dataset's State reads as these names.
    for (const char* nome :
         {"dsInactive", "dsBrowse", "dsEdit", "dsInsert", "dsSetKey", "dsCalcFields", "dsFilter"})
        e.DefineConstant(QString::fromLatin1(nome), QString::fromLatin1(nome));
}

// The data-access unit's SQL routines the dataset layer answers: the one table a statement
// reads, and whether it takes parameters.
void defineDBCommon(ScriptEngine& e)
{
    // One body serves both names registered below, so they cannot drift apart.
    const auto tabela = [](const Args& a) {
        return QVariant(platform::tableOfSelect(a[0].toString()));
    };
    DefineFuncao(e, "GetTableNameFromSQL", "SQL: string", tabela);
    DefineFuncao(e, "GetTableNameFromQuery", "SQL: string", tabela);
    DefineFuncao(e, "SQLRequiresParams", "SQL: string", [](const Args& a) {
        // The parser collects the statement's parameter names, and one name is enough to make the
        // answer true.
        return QVariant(!platform::parseStatement(a[0].toString()).names.isEmpty());
    });
}

// ---------------------------------------------------------------- classes

void defineClasses(ScriptEngine& e)
{
    // Gives scripts TStringList_Create. A list created without an owner is marked as the script's
    // by DefineCriacaoScript.
    DefineCriacaoScript<TStringList>(e, QStringLiteral("TStringList"));
    // Every component's name.
    defineAjuste<QObject>(
        e, "Name", QMetaType::fromType<QString>(),
        [](QObject* self) { return QVariant(self->objectName()); },
        [](QObject* self, const QVariant& valor) { self->setObjectName(valor.toString()); });
    // What a component owns by name: what CriarComponente made for it included.
    e.DefineObjectMethod(QObject::staticMetaObject, "FindComponent", "AName: string", true,
                         [](QObject* self, const Args& a) {
                             // The result is stored in a variant whether or not a component of
                             // that name was found.
                             return QVariant::fromValue(ComponenteDoDono(self, a[0].toString()));
                         });
}

// ---------------------------------------------------------------- data access: provider

void defineProvider(ScriptEngine& e)
{
    DefineCriacaoScript<TDataSetProviderComponente>(e, QStringLiteral("TDataSetProvider"));
    // The modes are numbered by their position in the list, from 0 for upWhereAll to 2 for
    // upWhereKeyOnly, so a reordering would change the numbers scripts use.
    int modo = 0;
    for (const char* nome : {"upWhereAll", "upWhereChanged", "upWhereKeyOnly"})
        e.DefineConstant(QString::fromLatin1(nome), modo++);
}

// ---------------------------------------------------------------- the list

const DefinicaoBibliotecaScript bibliotecas[] = {
    {"TatMenusLibrary", "Menus",
     [](ScriptEngine& e) { DefineCriacaoScript<QMenu>(e, QStringLiteral("TPopupMenu")); }},
    {"TatClassesLibrary", "Classes", &defineClasses},
    {"TatButtonsLibrary", "Buttons",
     [](ScriptEngine& e) { DefineCriacaoScript<QPushButton>(e, QStringLiteral("TBitBtn")); }},
    {"TatControlsLibrary", "Controls", &defineControles},
    {"TatComCtrlsLibrary", "ComCtrls",
     [](ScriptEngine& e) { DefineCriacaoScript<QTabWidget>(e, QStringLiteral("TPageControl")); }},
    {"TatFormsLibrary", "Forms",
     [](ScriptEngine& e) { DefineCriacaoScript<QDialog>(e, QStringLiteral("TForm")); }},
    {"TatDialogsLibrary", "Dialogs", &defineDialogos},
    {"TatDBLibrary", "DB", &defineDB},
    {"TatDBCommonLibrary", "DBCommon", &defineDBCommon},
    {"TatGridsLibrary", "Grids",
     [](ScriptEngine& e) { DefineCriacaoScript<QTableWidget>(e, QStringLiteral("TStringGrid")); }},
    {"TatExtCtrlsLibrary", "ExtCtrls",
     [](ScriptEngine& e) { DefineCriacaoScript<QFrame>(e, QStringLiteral("TPanel")); }},
    {"TatStdCtrlsLibrary", "StdCtrls",
     [](ScriptEngine& e) {
         // This unit offers three creation routines. TButton and the TBitBtn of the Buttons unit
         // both make a QPushButton, so the events and settings registered for buttons apply to
         // either.
         DefineCriacaoScript<QLineEdit>(e, QStringLiteral("TEdit"));
         DefineCriacaoScript<QLabel>(e, QStringLiteral("TLabel"));
         DefineCriacaoScript<QPushButton>(e, QStringLiteral("TButton"));
     }},
    {"TatDBClientLibrary", "DBClient",
     [](ScriptEngine& e) {
         // Uses the project's own component class instead of a Qt widget; the creation and
         // ownership rules are those of the other entries.
         DefineCriacaoScript<TClientDataSetComponente>(e, QStringLiteral("TClientDataSet"));
     }},
    {"TatProviderLibrary", "Provider", &defineProvider},
    {"TatDBCtrlsLibrary", "DBCtrls",
     [](ScriptEngine& e) { DefineCriacaoScript<TTBEdit>(e, QStringLiteral("TDBEdit")); }},
    {"TatMaskLibrary", "Mask",
     [](ScriptEngine& e) { DefineCriacaoScript<QLineEdit>(e, QStringLiteral("TMaskEdit")); }},
    {"TatSysUtilsLibrary", "SysUtils", &defineSysUtils},
    {"TatDateUtilsLibrary", "DateUtils", &defineDateUtils},
    // The InfoPower grid and its base, which the TB grid stands in for.
    {"TatWwdbgridLibrary", "Wwdbgrid",
     [](ScriptEngine& e) { DefineCriacaoScript<TTBGrid>(e, QStringLiteral("TwwDBGrid")); }},
    {"TatWwdbigrdLibrary", "Wwdbigrd",
     [](ScriptEngine& e) { DefineCriacaoScript<TTBGrid>(e, QStringLiteral("TwwCustomDBGrid")); }},
};

}  // namespace

// The span refers to the static table above, so it stays valid for the life of the program and the
// caller has nothing to free. A library added to the table is included without a change here.
std::span<const DefinicaoBibliotecaScript> BibliotecasScriptPlataforma()
{
    return bibliotecas;
}

// Pairs class names with the factories that make their components, in a fixed order. It is wider
// than the set of _Create routines above: TCheckBox, TMemo and TTimer, for example, appear just
// here. A class meant for both ways of creation must be entered in both places.
const QList<QPair<QString, FabricaComponente>>& ClassesScriptPlataforma()
{
    // Built on the first call and kept afterwards, so the returned reference stays valid. The
    // table holds factories and not components, so building it creates no widget. Several names
    // may share one Qt class: TEdit and TMaskEdit both give a QLineEdit, and TDBGrid, TwwDBGrid
    // and TwwCustomDBGrid a TTBGrid.
    static const QList<QPair<QString, FabricaComponente>> classes{
        {QStringLiteral("TStringList"), FabricaDe<TStringList>()},
        {QStringLiteral("TEdit"), FabricaDe<QLineEdit>()},
        {QStringLiteral("TMaskEdit"), FabricaDe<QLineEdit>()},
        {QStringLiteral("TLabel"), FabricaDe<QLabel>()},
        {QStringLiteral("TButton"), FabricaDe<QPushButton>()},
        {QStringLiteral("TBitBtn"), FabricaDe<QPushButton>()},
        {QStringLiteral("TSpeedButton"), FabricaDe<QToolButton>()},
        {QStringLiteral("TCheckBox"), FabricaDe<QCheckBox>()},
        {QStringLiteral("TRadioButton"), FabricaDe<QRadioButton>()},
        {QStringLiteral("TComboBox"), FabricaDe<QComboBox>()},
        {QStringLiteral("TMemo"), FabricaDe<QPlainTextEdit>()},
        {QStringLiteral("TListBox"), FabricaDe<QListWidget>()},
        {QStringLiteral("TGroupBox"), FabricaDe<QGroupBox>()},
        {QStringLiteral("TPanel"), FabricaDe<QFrame>()},
        {QStringLiteral("TBevel"), FabricaDe<QFrame>()},
        {QStringLiteral("TTimer"), FabricaDe<QTimer>()},
        {QStringLiteral("TPageControl"), FabricaDe<QTabWidget>()},
        {QStringLiteral("TProgressBar"), FabricaDe<QProgressBar>()},
        {QStringLiteral("TDateTimePicker"), FabricaDe<QDateTimeEdit>()},
        {QStringLiteral("TStringGrid"), FabricaDe<QTableWidget>()},
        {QStringLiteral("TPopupMenu"), FabricaDe<QMenu>()},
        {QStringLiteral("TForm"), FabricaDe<QDialog>()},
        {QStringLiteral("TClientDataSet"), FabricaDe<TClientDataSetComponente>()},
        {QStringLiteral("TDataSetProvider"), FabricaDe<TDataSetProviderComponente>()},
        {QStringLiteral("TDBEdit"), FabricaDe<TTBEdit>()},
        {QStringLiteral("TDBCheckBox"), FabricaDe<TTBCheckBox>()},
        {QStringLiteral("TDBComboBox"), FabricaDe<TTBComboBox>()},
        {QStringLiteral("TDBLookupComboBox"), FabricaDe<TTBLookupCombo>()},
        {QStringLiteral("TDBNavigator"), FabricaDe<TTBNavigator>()},
        {QStringLiteral("TDBGrid"), FabricaDe<TTBGrid>()},
        {QStringLiteral("TwwDBGrid"), FabricaDe<TTBGrid>()},
        {QStringLiteral("TwwCustomDBGrid"), FabricaDe<TTBGrid>()},
        {QStringLiteral("TDBImage"), FabricaDe<TTBImage>()},
    };
    return classes;
}

}  // namespace zol
