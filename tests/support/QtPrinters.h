#pragma once

#include <QString>
#include <QVariant>
#include <ostream>

// Readable Qt values in test failure messages (found by argument lookup; lists of texts
// print as containers of these).
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* out)
{
    if (!value.isValid())
        *out << "QVariant()";
    else
        *out << "QVariant(" << value.typeName() << ", " << value.toString().toStdString() << ")";
}
