#pragma once

#include <QString>
#include <QVariant>
#include <Qt>

#include "framework/library/Types.h"

namespace zol {

// The fixed colour scheme of schedules and charts: 0 (and -2) "Branco", 1 "Azul",
// 2 "Vermelho", 3 "Rosa", 4 "Verde", 5 "Ciano", 6 "Amarelo", 7 "Preto", 8 "Cinza escuro".
// Any other number has no name ("") and shows white.
QString CorPreactor(int cor);
TColor CorPreactorColor(int cor);  // 0x00BBGGRR

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

// 0 solid, 1 backward diagonal, 2 forward diagonal, 3 cross, 4 diagonal cross,
// 5 horizontal, 6 vertical; any other number solid.
TBrushStyle RetornaEstiloBrush(int estilo);
Qt::BrushStyle toQtBrushStyle(TBrushStyle estilo);

// "ifmNormal" 0, "ifmStretch" 1, "ifmProportionalStretch" 2, "ifmFit" 3, "ifmFill" 4;
// any other text an invalid variant.
QVariant StrToImageFitMode(const QString& texto);

}  // namespace zol
