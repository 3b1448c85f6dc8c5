#pragma once

#include <QPointer>

#include "framework/library/Types.h"

class QWidget;

namespace zol {

// The frame the family's controls can draw in place of their own border: which sides show
// while focused and while not, in which style, and the background while not focused.
struct TBFrame {
    enum Border {
        LeftBorder = 0x1,
        TopBorder = 0x2,
        RightBorder = 0x4,
        BottomBorder = 0x8,
        AllBorders = 0xF
    };
    enum Style { Box, Etched };
    bool Enabled = false;
    int NonFocusBorders = BottomBorder;
    int FocusBorders = AllBorders;
    Style NonFocusStyle = Box;
    Style FocusStyle = Box;
    TColor NonFocusColor = clWindow;
};

class TBFrameOverlay;

// A control of the family that draws its TBFrame: while the frame is enabled the control's
// own border is off and the frame's sides are drawn over the control's edges, on top of
// whatever the control holds (its line edit, its buttons, its scrolled area).
class TBFramedControl {
public:
    TBFrame Frame;  // applyFrame() after changing it
    void applyFrame();

protected:
    explicit TBFramedControl(QWidget* controle) : FControle(*controle) {}
    ~TBFramedControl();
    TBFramedControl(const TBFramedControl&) = delete;
    TBFramedControl& operator=(const TBFramedControl&) = delete;

private:
    QWidget& FControle;
    QPointer<TBFrameOverlay> FDesenho;
};

// The flat look the family's combo boxes, spin edits, lookup combos, date boxes and rich
// edits take on creation (and that EstiloEdit gives an edit): the frame on, all four sides
// etched while not focused, on the window colour.
void EstiloPlano(TBFramedControl& controle);
// The look an edit's Ajusta gives: its own border, and a frame that would draw only the
// bottom side in box style, switched off.
void EstiloAjusta(TBFramedControl& controle);

}  // namespace zol
