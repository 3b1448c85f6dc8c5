#pragma once

#include <QString>

class QObject;
class QWidget;

namespace zol {

// The look of one control: the skin it takes (empty: the application's own look) and
// whether it keeps the platform's native drawing.
struct TcxLookAndFeel {
    QString SkinName;
    bool NativeStyle = true;
};

// A control whose look can be skinned.
class TcxLookAndFeelContainer {
public:
    virtual ~TcxLookAndFeelContainer() = default;
    TcxLookAndFeel& LookAndFeel() { return FLookAndFeel; }
    const TcxLookAndFeel& LookAndFeel() const { return FLookAndFeel; }
    // An edit drawn with a thick border while it has the focus.
    bool BordaGrossaEmFoco() const { return FBordaGrossaEmFoco; }
    void setBordaGrossaEmFoco(bool on) { FBordaGrossaEmFoco = on; }

private:
    TcxLookAndFeel FLookAndFeel;
    bool FBordaGrossaEmFoco = false;
};

// Gives the control the skin's name and, when that skin is registered, its palette; native
// drawing goes off. Nothing happens to a control that cannot be skinned.
void aplicaSkin(QObject* componente, const QString& nomeSkin);

// With the library's skin name set: the control takes it (AplicaSkinComponente); an edit
// also gets its thick border while focused (AplicaSkinEdit). Without it nothing changes.
void AplicaSkinComponente(QObject* componente);
void AplicaSkinEdit(QWidget* edit);

}  // namespace zol
