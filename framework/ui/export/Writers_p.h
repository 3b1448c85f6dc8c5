#pragma once

#include <QString>

namespace zol {

// A text in double quotes, the quotes inside doubled.
inline QString quoted(QString text)
{
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

}  // namespace zol
