#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include "framework/library/Types.h"

namespace zol {

// A widget's font as scripts see it: an object of its own (edit.Font.Size = 12), whose
// settings write straight through to the widget's font.
class TFontScript : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Size READ Size WRITE setSize)
    Q_PROPERTY(QString Name READ Name WRITE setName)
    Q_PROPERTY(bool Bold READ Bold WRITE setBold)
    Q_PROPERTY(bool Italic READ Italic WRITE setItalic)
    Q_PROPERTY(bool Underline READ Underline WRITE setUnderline)
    Q_PROPERTY(bool StrikeOut READ StrikeOut WRITE setStrikeOut)
    Q_PROPERTY(int Color READ Color WRITE setColor)
public:
    // The widget's one font object, made on first use and kept by the widget.
    static TFontScript* of(QWidget& widget);

    int Size() const;
    void setSize(int size);  // a font has no size of 0 or less: refused
    QString Name() const;
    void setName(const QString& name);
    bool Bold() const;
    void setBold(bool on);
    bool Italic() const;
    void setItalic(bool on);
    bool Underline() const;
    void setUnderline(bool on);
    bool StrikeOut() const;
    void setStrikeOut(bool on);
    TColor Color() const;  // the colour of the widget's text
    void setColor(TColor color);
    // Another font's settings, as `edit.Font = outro.Font` gives them.
    Q_INVOKABLE void Assign(QObject* font);

private:
    explicit TFontScript(QWidget& widget);
    QWidget& m_widget;
};

}  // namespace zol
