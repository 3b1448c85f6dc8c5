#include "framework/ui/controls/LookAndFeel.h"

#include <QWidget>

#include "framework/library/Globals.h"
#include "platform/skins/SkinRegistry.h"

namespace zol {

void aplicaSkin(QObject* componente, const QString& nomeSkin)
{
    auto* container = dynamic_cast<TcxLookAndFeelContainer*>(componente);
    if (!container)
        return;
    container->LookAndFeel().SkinName = nomeSkin;
    container->LookAndFeel().NativeStyle = false;
    auto* widget = qobject_cast<QWidget*>(componente);
    if (!widget || nomeSkin.isEmpty())
        return;
    if (const platform::Skin* skin = platform::skinRegistry().find(nomeSkin))
        widget->setPalette(skin->Palette);
}

void AplicaSkinComponente(QObject* componente)
{
    if (!XSkin.isEmpty())
        aplicaSkin(componente, XSkin);
}

void AplicaSkinEdit(QWidget* edit)
{
    if (XSkin.isEmpty())
        return;
    aplicaSkin(edit, XSkin);
    if (auto* container = dynamic_cast<TcxLookAndFeelContainer*>(edit))
        container->setBordaGrossaEmFoco(true);
}

}  // namespace zol
