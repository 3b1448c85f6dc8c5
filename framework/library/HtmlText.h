#pragma once

#include <QString>

namespace zol {

// Latin-1 letters and a few signs as HTML entities, so that a message can be shown as HTML.
// An ampersand between two blanks becomes " &amp; "; any other ampersand, "<" and ">" stay,
// so markup already in the text survives.
QString TextoParaHTML(const QString& texto);

// "&", "<" and ">" as entities: a plain text that is to be shown as HTML reads as written.
QString EscapaHTML(const QString& texto);

}  // namespace zol
