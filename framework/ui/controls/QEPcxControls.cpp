/*
 * Applies the library's skin to the plain text box, label and button once their screen is set up.
 */
#include "framework/ui/controls/QEPcxControls.h"

#include "framework/library/Globals.h"

namespace zol {

void TQEPcxTextEdit::Loaded()
{
    AplicaSkinComponente(this);
}

TQEPcxLabel::TQEPcxLabel(QWidget* parent) : QLabel(parent) {}

void TQEPcxLabel::setTransparent(bool on)
{
    FTransparent = on;
    setAutoFillBackground(!on);
    setAttribute(Qt::WA_TranslucentBackground, on);
}

void TQEPcxLabel::Loaded()
{
    AplicaSkinComponente(this);
    // Comes after the skin, so that transparency has the last word on the background.
    setTransparent(true);
}

void TQEPcxButton::Loaded()
{
    if (XSkin.isEmpty())
        return;
    aplicaSkin(this, XSkin == QLatin1String("Blue") ? QStringLiteral("Office2010Blue") : XSkin);
}

}  // namespace zol
