/*
 * Small widget helpers built around a mark that makes a widget count as a screen. MarcaFormulario
 * stores it as a dynamic property, EhFormulario reads it, and RetornaFormulario climbs the parents
 * looking for it. The top-most window calls are passed on to the installed message presenter.
 */
#include "framework/ui/routines/Screens.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QWidget>

#include "framework/library/MessagePresenter.h"
#include "framework/library/Messages.h"

namespace zol {

namespace {

// Writing and reading share this property name; a widget never marked gives an invalid value,
// which reads as false.
const char* const kFormulario = "zolFormulario";

}  // namespace

void MarcaFormulario(QWidget* tela)
{
    if (tela)
        tela->setProperty(kFormulario, true);
}

bool EhFormulario(const QWidget* widget)
{
    return widget && widget->property(kFormulario).toBool();
}

QWidget* RetornaFormulario(QWidget* controle)
{
    if (!controle)
        return nullptr;
    // The search starts at the control itself and stops at the nearest mark, so an embedded screen
    // wins over its host window.
    for (QWidget* w = controle; w; w = w->parentWidget())
        if (EhFormulario(w))
            return w;
    QWidget* janela = controle->window();
    // A control without a parent is its own window() in Qt; it counts as a form just when it is a
    // dialog or main window.
    if (janela == controle && !qobject_cast<QDialog*>(controle) &&
        !qobject_cast<QMainWindow*>(controle))
        return nullptr;
    return janela;
}

void VerificaTeclaNumerica(QChar& tecla)
{
    const char16_t codigo = tecla.unicode();
    // '5' passes, while '-' (45) and ',' (44) are turned into 0, so neither signs nor decimals can
    // be typed.
    const bool aceita = (codigo >= u'0' && codigo <= u'9') || codigo == 8 || codigo == 13 ||
                        codigo == 3 || codigo == 22 || codigo == 24 || codigo == 127;
    if (!aceita)
        tecla = QChar(0);
}

bool PodeTerFoco(const QWidget* controle)
{
    // isVisible would be false until the window is shown; isVisibleTo leaves the window's own
    // state out of the question.
    return controle && controle->isVisibleTo(controle->window()) && controle->isEnabled() &&
           (controle->focusPolicy() != Qt::NoFocus || controle->focusProxy());
}

void PasswordCharEdit(QLineEdit* edit)
{
    if (edit)
        edit->setEchoMode(QLineEdit::Password);
}

void AdicionaMenu(QMenu* menu, QAction* item)
{
    if (menu && item)
        menu->addAction(item);
}

void NormalizaTopMosts()
{
    messagePresenter().normalizeTopMostWindows();
}

void RestauraTopMosts()
{
    messagePresenter().restoreTopMostWindows();
}

void ExecutaScript(const QVariant&, const QVariant&, const QVariant&)
{
    MsgInfo(QStringLiteral("Nao executa script em utlitario"), 396, 860);
}

}  // namespace zol
