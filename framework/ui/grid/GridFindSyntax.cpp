#include "framework/ui/grid/GridFindSyntax.h"

#include <QStringList>

namespace zol {
namespace {

// Reads what starts at `i`: a quoted phrase (to its closing quote, or to the end of the
// text when it has none) or a word (to the next blank). `i` ends after it.
QString readValue(const QString& text, qsizetype& i)
{
    if (i < text.size() && text[i] == QLatin1Char('"')) {
        const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
        const qsizetype end = close < 0 ? text.size() : close;
        const QString phrase = text.mid(i + 1, end - i - 1);
        i = close < 0 ? text.size() : close + 1;
        return phrase;
    }
    const qsizetype start = i;
    while (i < text.size() && !text[i].isSpace())
        ++i;
    return text.mid(start, i - start);
}

}  // namespace

std::vector<FindTerm> parseFindText(const QString& text, bool extendedSyntax,
                                    const std::function<int(const QString& name)>& columnOf)
{
    std::vector<FindTerm> terms;
    if (!extendedSyntax) {
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            terms.push_back({word});
        return terms;
    }
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        FindTerm term;
        if (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) {
            term.kind =
                text[i] == QLatin1Char('+') ? FindTerm::Kind::Required : FindTerm::Kind::Excluded;
            ++i;
        }
        if (i >= text.size())
            break;
        // A column's name followed by a colon limits the term to that column.
        const qsizetype start = i;
        QString value = readValue(text, i);
        const bool quoted = text[start] == QLatin1Char('"');
        const qsizetype colon = quoted ? (i < text.size() && text[i] == QLatin1Char(':') ? i : -1)
                                       : text.indexOf(QLatin1Char(':'), start);
        if (colon >= 0 && colon < text.size() && (quoted || colon < i) && colon > start) {
            const QString name = quoted ? value : text.mid(start, colon - start);
            const int column = columnOf ? columnOf(name) : -1;
            if (column >= 0) {
                term.column = column;
                i = colon + 1;
                value = readValue(text, i);
            }
        }
        if (value.isEmpty())
            continue;
        term.text = value;
        terms.push_back(term);
    }
    return terms;
}

}  // namespace zol
