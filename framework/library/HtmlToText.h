#pragma once

#include <QString>

namespace zol {

// What an HTML text reads as plain text: markup and the head, styles and scripts gone,
// blank runs collapsed as a browser does, line breaks for <br> and the ends of blocks
// (paragraphs, divisions, rows, items, headings), entities decoded. Lines end with "\n".
QString htmlToPlainText(const QString& html);

// Breaks lines longer than the width at their last blank within it (or at the width when
// a word is longer).
QString wrapLines(const QString& texto, int largura);

}  // namespace zol
