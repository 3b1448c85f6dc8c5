#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace vardeck {

// A worker thread that calls back in the main thread (the Qt event loop) every N
// milliseconds; it can be paused, restarted and finished from any thread. The worker sleeps
// on a condition variable between calls and waits while its callback runs, so callbacks never
// overlap and a slow one delays the next by its own duration. The first call after a start or
// a restart comes one full interval later.
//
// The object is a handle owned by its creator: destroying it finishes the worker and joins
// it, so no thread outlives its handle and nothing can call back into an owner that is gone.
// A callback that was handed to the main thread but has not started yet when the thread is
// paused or finished is dropped. Destroying the handle never waits for the main thread, so it
// is safe from the main thread (even from inside its own callback) while the worker is
// waiting for a callback there.
class TTimerThread {
public:
    using TEvent = std::function<void(TTimerThread* sender)>;

    // Starts at once; when pPaused, no callback comes until RestartThread.
    TTimerThread(bool pPaused, int pTimeMilliSec, TEvent pEvent, bool pOneExecution);
    // Never paused; the interval is drawn once, from pTimeMilliSecMin inclusive to
    // pTimeMilliSecMax exclusive.
    TTimerThread(int pTimeMilliSecMin, int pTimeMilliSecMax, TEvent pEvent, bool pOneExecution);
    ~TTimerThread();

    TTimerThread(const TTimerThread&) = delete;
    TTimerThread& operator=(const TTimerThread&) = delete;

    // Each only sets a flag and wakes the worker; repeated calls are harmless, and calls
    // after the thread has finished do nothing.
    void PauseThread();
    void RestartThread();
    // Ends the worker; a callback that is running completes first. The handle stays valid.
    void FinishThreadExecution();

    int TimeMilliSeconds() const;
    void SetTimeMilliSeconds(int value);  // from the next wait on
    bool Paused() const;
    bool Finished() const;  // the worker has left its loop

private:
    struct State;
    void start();
    static void runCallback(const std::shared_ptr<State>& state);
    static void workerLoop(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
    std::thread worker_;
};

}  // namespace vardeck
