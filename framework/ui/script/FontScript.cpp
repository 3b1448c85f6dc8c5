/*
 * Gives scripts a live view of a widget's font. Reads ask the widget, and font writes copy the
 * widget's current font, change one attribute and set the copy back, so nothing is cached here.
 * The colour goes through the widget's palette, since QFont carries none. of() finds or creates
 * the object, which is a child of its widget and is deleted with it.
 */
#include "framework/ui/script/FontScript.h"

#include <QFont>
#include <QPalette>

#include "framework/library/Exception.h"
#include "framework/library/Style.h"

namespace zol {
namespace {

template <class T>
void mudaFonte(QWidget& widget, void (QFont::*muda)(T), T valor)
{
    QFont fonte = widget.font();
    (fonte.*muda)(valor);
    widget.setFont(fonte);
}

}  // namespace

TFontScript::TFontScript(QWidget& widget) : QObject(&widget), m_widget(widget) {}

TFontScript* TFontScript::of(QWidget& widget)
{
    if (auto* fonte = widget.findChild<TFontScript*>(QString(), Qt::FindDirectChildrenOnly))
        return fonte;
    return new TFontScript(widget);
}

int TFontScript::Size() const
{
    // A font sized in pixels has no point size and gives -1, a value setSize refuses.
    return m_widget.font().pointSize();
}

void TFontScript::setSize(int size)
{
    if (size <= 0)
        throw Exception(QStringLiteral("Tamanho de fonte inválido: %1").arg(size));
    mudaFonte(m_widget, &QFont::setPointSize, size);
}

QString TFontScript::Name() const
{
    return m_widget.font().family();
}

void TFontScript::setName(const QString& name)
{
    // The template argument is spelled out because deduction would find const QString& in the
    // setter but QString in the value, and fail.
    mudaFonte<const QString&>(m_widget, &QFont::setFamily, name);
}

bool TFontScript::Bold() const
{
    return m_widget.font().bold();
}

void TFontScript::setBold(bool on)
{
    mudaFonte(m_widget, &QFont::setBold, on);
}

bool TFontScript::Italic() const
{
    return m_widget.font().italic();
}

void TFontScript::setItalic(bool on)
{
    mudaFonte(m_widget, &QFont::setItalic, on);
}

bool TFontScript::Underline() const
{
    return m_widget.font().underline();
}

void TFontScript::setUnderline(bool on)
{
    mudaFonte(m_widget, &QFont::setUnderline, on);
}

bool TFontScript::StrikeOut() const
{
    return m_widget.font().strikeOut();
}

void TFontScript::setStrikeOut(bool on)
{
    mudaFonte(m_widget, &QFont::setStrikeOut, on);
}

TColor TFontScript::Color() const
{
    return fromQColor(m_widget.palette().color(m_widget.foregroundRole()));
}

void TFontScript::setColor(TColor color)
{
    QPalette paleta = m_widget.palette();
    paleta.setColor(m_widget.foregroundRole(), toQColor(color));
    // Input widgets draw their contents with the Text role, whatever their foreground role is, so
    // both are set.
    paleta.setColor(QPalette::Text, toQColor(color));
    m_widget.setPalette(paleta);
}

void TFontScript::Assign(QObject* font)
{
    if (auto* outra = qobject_cast<TFontScript*>(font)) {
        // The font is copied whole, bypassing setSize and its check.
        m_widget.setFont(outra->m_widget.font());
        setColor(outra->Color());
    } else if (font) {
        throw Exception(QStringLiteral("%1 não é uma fonte").arg(font->objectName()));
    }
}

}  // namespace zol
