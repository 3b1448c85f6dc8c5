#pragma once

#include <signal.h>

namespace platform {

// While it lives, SIGTERM and SIGINT do not end the process: each writes a byte to a pipe
// whose read end an event loop watches (a QSocketNotifier), so the stop runs as ordinary
// code in the main thread. One instance at a time; the previous handlers come back with its
// end. Throws ServiceError when the pipe cannot be made.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    int readEnd() const { return fds_[0]; }
    void drain() const;

private:
    int fds_[2] = {-1, -1};
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

}  // namespace platform
