#pragma once

#include <QRegularExpression>
#include <QString>

namespace zol {

// A text in double quotes, the quotes inside doubled.
inline QString quoted(QString text)
{
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// A sheet name spreadsheets accept: [ ] : * ? / and the backslash, and an apostrophe at
// either end, become "_".
inline QString safeSheetName(QString name)
{
    static const QRegularExpression refused(QStringLiteral(R"([\[\]:*?/\\]|^'|'$)"));
    return name.replace(refused, QStringLiteral("_"));
}

}  // namespace zol
