#pragma once

#include <QString>
#include <stdexcept>

namespace zol {

// The framework's error: a Portuguese message meant for the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace zol
