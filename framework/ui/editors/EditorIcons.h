#pragma once

#include <QIcon>

namespace zol {

// The editor's toolbar pictures, drawn at run time: the program ships no icon theme, and
// a bare text button would not fit the toolbar.
enum class EditorIcon {
    Cut,
    Copy,
    Paste,
    Undo,
    Redo,
    Bold,
    Italic,
    Underline,
    Numbering,
    Bullets,
    DecreaseIndent,
    IncreaseIndent,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    HorizontalLine,
    Picture,
    BackColor,
    TextColor,
    Add,
    Remove,
};

QIcon editorIcon(EditorIcon icon);

}  // namespace zol
