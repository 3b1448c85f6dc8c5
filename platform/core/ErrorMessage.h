#pragma once

#include <QString>
#include <exception>

namespace platform {

// The text of a caught error as the user reads it. Every error of the system (the
// framework's, the dataset's, FTP's, the settings files') keeps its message in what() as
// UTF-8, so reading that one text serves them all, and any other exception as well.
inline QString errorMessage(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

}  // namespace platform
