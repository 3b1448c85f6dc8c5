#pragma once

#include <QString>
#include <chrono>

namespace testsupport {

// A TCP port on 127.0.0.1 that was free a moment ago (the kernel picks it).
quint16 freeLoopbackPort();

// True once a TCP connection to 127.0.0.1:port succeeds, false after the timeout.
bool waitForListening(quint16 port, std::chrono::milliseconds timeout);

// True while something accepts connections on 127.0.0.1:port.
bool isListening(quint16 port);

}  // namespace testsupport
