#include "framework/library/Style.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <array>

#include "framework/library/Globals.h"
#include "platform/core/AppPaths.h"

namespace zol {
namespace {

constexpr TColor kFallbackWindowColor = 0xCFCFCF;
constexpr TColor kFallbackFontColor = 0;
constexpr int kWindowElement = 29;

struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The style's colour elements, in ordinal order, as roles of a Qt palette.
constexpr std::array<PaletteEntry, 30> kElements = {{
    {QPalette::Active, QPalette::Dark},         // border
    {QPalette::Disabled, QPalette::Button},     // button disabled
    {QPalette::Active, QPalette::Button},       // button focused
    {QPalette::Active, QPalette::Midlight},     // button hot
    {QPalette::Active, QPalette::Button},       // button normal
    {QPalette::Active, QPalette::Mid},          // button pressed
    {QPalette::Active, QPalette::Button},       // category buttons
    {QPalette::Active, QPalette::Button},       // category buttons gradient base
    {QPalette::Active, QPalette::Midlight},     // category buttons gradient end
    {QPalette::Active, QPalette::Window},       // category panel group
    {QPalette::Active, QPalette::Base},         // combo box
    {QPalette::Disabled, QPalette::Base},       // combo box disabled
    {QPalette::Active, QPalette::Base},         // edit
    {QPalette::Disabled, QPalette::Base},       // edit disabled
    {QPalette::Active, QPalette::Base},         // grid
    {QPalette::Active, QPalette::Window},       // generic background
    {QPalette::Active, QPalette::Window},       // generic gradient base
    {QPalette::Active, QPalette::Midlight},     // generic gradient end
    {QPalette::Active, QPalette::ToolTipBase},  // hint gradient base
    {QPalette::Active, QPalette::ToolTipBase},  // hint gradient end
    {QPalette::Active, QPalette::Base},         // list box
    {QPalette::Disabled, QPalette::Base},       // list box disabled
    {QPalette::Active, QPalette::Base},         // list view
    {QPalette::Active, QPalette::Window},       // panel
    {QPalette::Disabled, QPalette::Window},     // panel disabled
    {QPalette::Active, QPalette::Window},       // splitter
    {QPalette::Active, QPalette::Button},       // tool bar gradient base
    {QPalette::Active, QPalette::Midlight},     // tool bar gradient end
    {QPalette::Active, QPalette::Base},         // tree view
    {QPalette::Active, QPalette::Window},       // window
}};

// The standard palette of a style the program holds, if it holds one of that name.
std::optional<QPalette> stylePalette(const QString& nome)
{
    const auto& palette = displayStylesHook()->palette;
    return palette ? palette(nome) : std::nullopt;
}

bool applyStyle(const QString& nome)
{
    const auto& apply = displayStylesHook()->apply;
    return apply && apply(nome);
}

}  // namespace

platform::Hook<DisplayStyles>& displayStylesHook()
{
    static platform::Hook<DisplayStyles> hook;
    return hook;
}

TColor fromQColor(const QColor& color)
{
    return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

QColor toQColor(TColor color)
{
    if ((static_cast<quint32>(color) & 0xFF000000u) == static_cast<quint32>(clSystemColor)) {
        const QPalette palette = QGuiApplication::palette();
        switch (color) {
            case clWindow:
                return palette.color(QPalette::Base);
            case clBtnFace:
                return palette.color(QPalette::Button);
            case clInfoText:
                return palette.color(QPalette::ToolTipText);
            case clInfoBk:
                return palette.color(QPalette::ToolTipBase);
            default:
                return palette.color(QPalette::Window);
        }
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor CorEstilo(const QString& nome, int elemento)
{
    if (elemento < 0 || elemento >= static_cast<int>(kElements.size()))
        return 0;
    const auto palette = stylePalette(nome);
    if (!palette)
        return -1;
    const PaletteEntry entry = kElements[static_cast<size_t>(elemento)];
    return fromQColor(palette->color(entry.group, entry.role));
}

void ConfiguraEstilo(const QString& nome)
{
    XCorJanelaEstilo = -1;
    XCorFonteEstilo = -1;
    const bool semEstilo =
        QFileInfo::exists(platform::executableFolder() + QStringLiteral("NoSkin.zol"));
    if (!semEstilo) {
        if (nome == QLatin1String("ZOL")) {
            applyStyle(QStringLiteral("Windows"));
        } else if (applyStyle(nome)) {  // an unknown name leaves the style in place
            XCorJanelaEstilo = CorEstilo(nome, kWindowElement);
            if (const auto palette = stylePalette(nome))
                XCorFonteEstilo =
                    fromQColor(palette->color(QPalette::Active, QPalette::WindowText));
        }
    }
    if (XCorJanelaEstilo < 0)
        XCorJanelaEstilo = kFallbackWindowColor;
    if (XCorFonteEstilo < 0)
        XCorFonteEstilo = kFallbackFontColor;
    XEstilo = nome;
    if (XLookAndFeelLayout) {
        for (size_t i = 0; i < 2 && i < XLookAndFeelLayout->size(); ++i) {
            (*XLookAndFeelLayout)[i].NativeStyle = false;
            (*XLookAndFeelLayout)[i].SkinName = XSkin;
        }
    }
}

}  // namespace zol
