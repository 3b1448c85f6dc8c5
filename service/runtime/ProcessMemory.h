#pragma once

#include <QtGlobal>

namespace vardeck {

// The process's resident set size in bytes, read from /proc. Throws std::runtime_error when
// the system does not tell.
qint64 residentSetSize();

}  // namespace vardeck
