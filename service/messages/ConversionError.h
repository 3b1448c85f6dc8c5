#pragma once

#include <QString>
#include <stdexcept>

namespace vardeck {

// A text, JSON document or file that cannot be converted into what was asked of it.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

}  // namespace vardeck
