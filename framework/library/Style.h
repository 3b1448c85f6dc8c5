#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <functional>
#include <optional>

#include "framework/library/Types.h"
#include "platform/core/Hook.h"

namespace zol {

// What the display style needs of the widget toolkit; the user interface installs it at its
// start-up. Without it (a process with no widgets) the process keeps no style.
struct DisplayStyles {
    // Switches the process to the named style; false for a name the program does not hold.
    std::function<bool(const QString& nome)> apply;
    // The standard palette of a style the program holds.
    std::function<std::optional<QPalette>(const QString& nome)> palette;
};

platform::Hook<DisplayStyles>& displayStylesHook();

// Switches the display style of the process and sets XCorJanelaEstilo, XCorFonteEstilo and
// XEstilo. "ZOL" is the plain "Windows" style; any other name is a widget style of the
// program ("Fusion", "Windows"). A file "NoSkin.zol" in the executable's folder leaves the
// style alone. An unknown name changes nothing visible and never raises; colours that
// cannot be read fall back to 0xCFCFCF (window) and 0 (label text). A process without the
// display styles of the user interface keeps no style.
void ConfiguraEstilo(const QString& nome);

// The colour of one element of the named style. The ordinal counts the style's colour
// elements: 0 border, 1..5 button disabled/focused/hot/normal/pressed, 6..8 category
// buttons, 9 category panel group, 10..11 combo box, 12..13 edit, 14 grid, 15..17 generic
// background, 18..19 hint, 20..21 list box, 22 list view, 23..24 panel, 25 splitter,
// 26..27 tool bar, 28 tree view, 29 window. Ordinals of 30 and more give 0; a style the
// program does not hold gives -1.
TColor CorEstilo(const QString& nome, int elemento);

// Conversions between the framework's colours and Qt's; system colours follow the palette
// of the running application.
QColor toQColor(TColor color);
TColor fromQColor(const QColor& color);

}  // namespace zol
