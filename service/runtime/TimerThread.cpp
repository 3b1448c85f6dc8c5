#include "service/runtime/TimerThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "platform/core/Random.h"

namespace vardeck {
namespace {

bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

// Shared by the handle, the worker and the calls queued to the main thread, so a queued call
// that arrives after the handle is gone still finds valid state and sees that it must not run.
struct TTimerThread::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;  // an auto-reset event: consumed by the wait that sees it
    bool paused = false;
    bool oneExecution = false;
    bool finishRequested = false;
    bool finished = false;
    bool callbackPending = false;  // handed to the main thread, not started yet
    bool callbackRunning = false;
    bool callbackRan = false;
    int interval = 0;
    TEvent event;
    TTimerThread* sender = nullptr;

    void signal()
    {
        signalled = true;
        changed.notify_all();
    }
};

// Runs in the main thread: one callback, unless the thread was paused or finished while the
// call was on its way.
void TTimerThread::runCallback(const std::shared_ptr<State>& state)
{
    std::unique_lock lock(state->mutex);
    const bool cancelled = state->finishRequested || state->paused || !state->callbackPending;
    state->callbackPending = false;
    if (cancelled) {
        state->changed.notify_all();
        return;
    }
    state->callbackRunning = true;
    state->callbackRan = true;
    lock.unlock();
    try {
        state->event(state->sender);
    } catch (const std::exception& error) {
        // Nothing above this call could handle it: the event loop must keep running.
        qCritical("TTimerThread: callback raised an exception: %s", error.what());
    } catch (...) {
        qCritical("TTimerThread: callback raised an exception");
    }
    lock.lock();
    state->callbackRunning = false;
    state->changed.notify_all();
}

void TTimerThread::workerLoop(std::shared_ptr<State> state)
{
    using std::chrono::milliseconds;
    std::unique_lock lock(state->mutex);
    while (!state->finishRequested) {
        const auto signalled = [&] { return state->signalled; };
        if (state->changed.wait_for(lock, milliseconds(state->interval), signalled)) {
            state->signalled = false;  // pause, restart or finish: wait again, a full interval
            continue;
        }
        if (state->paused) {
            state->changed.wait(lock, signalled);
            state->signalled = false;
            continue;
        }

        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            continue;  // no main thread to call back in
        state->callbackPending = true;
        state->callbackRan = false;
        lock.unlock();
        QMetaObject::invokeMethod(
            app, [state] { runCallback(state); }, Qt::QueuedConnection);
        lock.lock();
        // Waits for the main thread, but never past a finish: whoever finishes the thread may
        // be the main thread itself, which then cannot run the callback.
        state->changed.wait(lock, [&] {
            return (!state->callbackPending && !state->callbackRunning) || state->finishRequested;
        });
        if (state->callbackRan && state->oneExecution) {
            state->paused = true;
            state->oneExecution = false;
        }
    }
    state->finished = true;
    state->changed.notify_all();
}

TTimerThread::TTimerThread(bool pPaused, int pTimeMilliSec, TEvent pEvent, bool pOneExecution)
    : state_(std::make_shared<State>())
{
    state_->paused = pPaused;
    state_->interval = std::max(0, pTimeMilliSec);
    state_->event = std::move(pEvent);
    state_->oneExecution = pOneExecution;
    start();
}

TTimerThread::TTimerThread(int pTimeMilliSecMin, int pTimeMilliSecMax, TEvent pEvent,
                           bool pOneExecution)
    : TTimerThread(
          false,
          pTimeMilliSecMax > pTimeMilliSecMin
              ? pTimeMilliSecMin + platform::randomBelow(pTimeMilliSecMax - pTimeMilliSecMin)
              : pTimeMilliSecMin,
          std::move(pEvent), pOneExecution)
{
}

void TTimerThread::start()
{
    state_->sender = this;
    worker_ = std::thread(workerLoop, state_);
}

TTimerThread::~TTimerThread()
{
    FinishThreadExecution();
    if (worker_.joinable())
        worker_.join();
    // A callback already running in the main thread still uses the handle as its sender: let
    // it end first, unless this is the main thread, where only the callback itself can be
    // destroying its own timer.
    if (!onMainThread()) {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [&] { return !state_->callbackRunning; });
    }
    std::lock_guard lock(state_->mutex);
    state_->sender = nullptr;
}

void TTimerThread::PauseThread()
{
    std::lock_guard lock(state_->mutex);
    if (!state_->paused && !state_->finishRequested) {
        state_->paused = true;
        state_->signal();
    }
}

void TTimerThread::RestartThread()
{
    std::lock_guard lock(state_->mutex);
    if (state_->paused && !state_->finishRequested) {
        state_->paused = false;
        state_->signal();
    }
}

void TTimerThread::FinishThreadExecution()
{
    std::lock_guard lock(state_->mutex);
    state_->finishRequested = true;
    state_->signal();
}

int TTimerThread::TimeMilliSeconds() const
{
    std::lock_guard lock(state_->mutex);
    return state_->interval;
}

void TTimerThread::SetTimeMilliSeconds(int value)
{
    std::lock_guard lock(state_->mutex);
    state_->interval = std::max(0, value);
}

bool TTimerThread::Paused() const
{
    std::lock_guard lock(state_->mutex);
    return state_->paused;
}

bool TTimerThread::Finished() const
{
    std::lock_guard lock(state_->mutex);
    return state_->finished;
}

}  // namespace vardeck
