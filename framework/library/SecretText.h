#pragma once

#include <QDebug>
#include <QString>

namespace zol {

// A password held in memory. It converts to text only through reveal(), so that it cannot
// slip into a log line or a script by an implicit conversion; printed, it shows a mask.
class SecretText {
public:
    SecretText() = default;
    SecretText(const QString& value) : m_value(value) {}  // NOLINT: assigned like a string
    SecretText(const SecretText&) = default;
    SecretText& operator=(const SecretText&) = default;

    const QString& reveal() const { return m_value; }
    bool isEmpty() const { return m_value.isEmpty(); }
    void clear() { m_value.clear(); }

    friend QDebug operator<<(QDebug debug, const SecretText&) { return debug << "<oculto>"; }

private:
    QString m_value;
};

}  // namespace zol
