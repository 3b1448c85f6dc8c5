/*
 * Supplies functions that answer questions about open windows and display styles, and installs
 * them in the two library hooks. Each one first checks that a widget application is running, so a
 * program without one gets an empty name, false or no palette. The installations are members of
 * WidgetAnswers and last as long as it does.
 */
#include "framework/ui/routines/WidgetAnswers.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <memory>

namespace zol {
namespace {

bool widgetApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The class name callers know, without the C++ namespace ("TFMPesquisa").
QString plainClassName(const QObject* object)
{
    const QString name = QString::fromLatin1(object->metaObject()->className());
    // In "zol::TFMPesquisa" the last colon is at 4, so the name starts at 5. Without a colon the
    // index is -1 and the whole name is kept.
    return name.mid(name.lastIndexOf(u':') + 1);
}

QString activeName()
{
    const QWidget* tela = widgetApplication() ? QApplication::activeWindow() : nullptr;
    if (!tela)
        return {};
    // A window without an object name is reported by its class name.
    return tela->objectName().isEmpty() ? QString::fromLatin1(tela->metaObject()->className())
                                        : tela->objectName();
}

bool isOpen(const QString& className, const QString& title)
{
    if (!widgetApplication())
        return false;
    for (const QWidget* janela : QApplication::topLevelWidgets()) {
        // An empty criterion matches every window; when both are given, the same window must meet
        // both.
        const bool classe = className.isEmpty() || plainClassName(janela) == className;
        const bool titulo = title.isEmpty() || janela->windowTitle() == title;
        if (classe && titulo)
            return true;
    }
    return false;
}

bool applyStyle(const QString& nome)
{
    // The check comes first so that setStyle is not reached without a widget application; an
    // unknown style name gives null, hence false.
    return widgetApplication() && QApplication::setStyle(nome) != nullptr;
}

std::optional<QPalette> stylePalette(const QString& nome)
{
    if (!widgetApplication())
        return std::nullopt;
    // The factory hands over ownership of the style; it is used just for its palette, returned by
    // value, and freed here.
    const std::unique_ptr<QStyle> style(QStyleFactory::create(nome));
    if (!style)
        return std::nullopt;
    return style->standardPalette();
}

}  // namespace

WidgetAnswers::WidgetAnswers()
    : screens_(openScreensHook().install({.activeName = activeName, .isOpen = isOpen})),
      styles_(displayStylesHook().install({.apply = applyStyle, .palette = stylePalette}))
{
}

}  // namespace zol
