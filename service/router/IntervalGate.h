#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>

namespace vardeck {

// Runs a piece of work at most once per interval, however often it is asked for. A request
// that comes less than an interval after the last run waits for the interval's end, and one
// run then serves every request that waited. Lives in a thread with an event loop.
class IntervalGate {
public:
    IntervalGate(std::chrono::milliseconds interval, std::function<void()> work);

    // Runs the work now when the last run is an interval old or more; otherwise makes sure it
    // runs once when the interval ends.
    void request();
    bool waiting() const { return timer_.isActive(); }

private:
    void run();

    std::chrono::milliseconds interval_;
    std::function<void()> work_;
    QElapsedTimer sinceRun_;
    QTimer timer_;
};

}  // namespace vardeck
