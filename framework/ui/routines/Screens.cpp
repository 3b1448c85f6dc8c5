#include "framework/ui/routines/Screens.h"

#include <QLineEdit>
#include <QMenu>
#include <QWidget>

#include "framework/library/MessagePresenter.h"
#include "framework/library/Messages.h"

namespace zol {

QWidget* RetornaFormulario(QWidget* controle)
{
    return controle ? controle->window() : nullptr;
}

void VerificaTeclaNumerica(QChar& tecla)
{
    const char16_t codigo = tecla.unicode();
    const bool aceita = (codigo >= u'0' && codigo <= u'9') || codigo == 8 || codigo == 13 ||
                        codigo == 3 || codigo == 22 || codigo == 24 || codigo == 127;
    if (!aceita)
        tecla = QChar(0);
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
