#pragma once

#include <QByteArray>
#include <chrono>
#include <functional>

namespace platform {

struct IsolatedResult {
    enum class Outcome {
        Done,      // `output` is what the work returned
        Failed,    // the work threw: `output` is the exception's message, in UTF-8
        Crashed,   // the child process died (a signal, or it could not be started)
        TimedOut,  // the work took longer than allowed and was killed
    };
    Outcome outcome = Outcome::Crashed;
    QByteArray output;
};

// Runs `work` in a child process (a fork of this one) and hands back the bytes it returns.
// For libraries that parse outside input and may crash, hang or take all memory on damaged
// files: then only the child ends, and the caller hears how. The work runs in a copy of this
// process with one thread, so it must only compute from what it captured: no event loop, no
// other threads, no locks another thread may have held. The child leaves no core dump, dies
// at its first fault whatever handlers this process installed, and, with `memoryLimit`,
// gets that many bytes of address space beyond what it started with (an allocation past
// them fails: std::bad_alloc, or a null from malloc).
IsolatedResult runIsolated(const std::function<QByteArray()>& work,
                           std::chrono::milliseconds timeout, qint64 memoryLimit = 0);

}  // namespace platform
