#pragma once

#include <QByteArray>
#include <initializer_list>

namespace testsupport {

// Bytes given as numbers, the way packets are written out: bytes({0x20, 2, 0, 0}).
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v));
    return result;
}

}  // namespace testsupport
