#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/Random.h"
#include "service/runtime/TimerThread.h"

using namespace vardeck;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Counts callbacks and remembers when and where they ran.
struct Recorder {
    std::vector<Clock::time_point> starts;
    std::vector<Clock::time_point> ends;
    bool allInMainThread = true;
    bool overlapped = false;
    bool inside = false;
    std::chrono::milliseconds work{0};

    TTimerThread::TEvent event()
    {
        return [this](TTimerThread*) {
            overlapped = overlapped || inside;
            inside = true;
            allInMainThread = allInMainThread && QThread::currentThread() == qApp->thread();
            starts.push_back(Clock::now());
            if (work.count() > 0)
                std::this_thread::sleep_for(work);
            ends.push_back(Clock::now());
            inside = false;
        };
    }
    int count() const { return static_cast<int>(starts.size()); }
};

bool waitForCalls(const Recorder& recorder, int calls)
{
    return QTest::qWaitFor([&] { return recorder.count() >= calls; }, 5000);
}

// Runs the event loop for a while so that any callback that is due can arrive.
void spin(std::chrono::milliseconds time)
{
    QTest::qWait(static_cast<int>(time.count()));
}

// Blocks the main thread so the worker's next call waits, queued, for it.
void blockMainThread(std::chrono::milliseconds time)
{
    std::this_thread::sleep_for(time);
}

long long msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace

TEST(TTimerThread, PausedThreadCallsOnlyAfterRestartAndOneIntervalLater)
{
    Recorder recorder;
    TTimerThread timer(true, 30, recorder.event(), false);
    spin(150ms);
    EXPECT_EQ(recorder.count(), 0);

    const auto restarted = Clock::now();
    timer.RestartThread();
    ASSERT_TRUE(waitForCalls(recorder, 3));
    EXPECT_GE(msBetween(restarted, recorder.starts[0]), 30 - 1);
    EXPECT_TRUE(recorder.allInMainThread);
}

TEST(TTimerThread, OneShotCallsOnceStaysPausedAndRepeatsAfterRestart)
{
    Recorder recorder;
    TTimerThread timer(false, 20, recorder.event(), true);
    ASSERT_TRUE(waitForCalls(recorder, 1));
    spin(150ms);
    EXPECT_EQ(recorder.count(), 1);
    EXPECT_TRUE(timer.Paused());

    timer.RestartThread();
    ASSERT_TRUE(waitForCalls(recorder, 4));  // the one-shot flag went with the first call
}

TEST(TTimerThread, PauseTwiceAndRestartOnceResumes)
{
    Recorder recorder;
    TTimerThread timer(false, 15, recorder.event(), false);
    timer.RestartThread();  // on a running thread: no change
    ASSERT_TRUE(waitForCalls(recorder, 2));

    timer.PauseThread();
    timer.PauseThread();
    spin(20ms);  // a call already under way may still land
    const int paused = recorder.count();
    spin(150ms);
    EXPECT_EQ(recorder.count(), paused);

    timer.RestartThread();
    ASSERT_TRUE(waitForCalls(recorder, paused + 3));
}

TEST(TTimerThread, PauseDropsACallThatIsWaitingForTheMainThread)
{
    Recorder recorder;
    TTimerThread timer(false, 5, recorder.event(), false);
    blockMainThread(60ms);  // the worker has handed a call over by now
    timer.PauseThread();
    spin(100ms);
    EXPECT_EQ(recorder.count(), 0);
}

TEST(TTimerThread, FinishOnAPausedThreadEndsItAtOnce)
{
    Recorder recorder;
    auto timer = std::make_unique<TTimerThread>(true, 60'000, recorder.event(), false);
    timer->FinishThreadExecution();
    EXPECT_TRUE(QTest::qWaitFor([&] { return timer->Finished(); }, 5000));
    timer->RestartThread();  // harmless once finished
    timer.reset();

    // Destroying a paused thread finishes and joins it without waiting out the interval.
    TTimerThread other(true, 60'000, recorder.event(), false);
    EXPECT_EQ(recorder.count(), 0);
}

TEST(TTimerThread, FinishAskedDuringACallbackTakesEffectWhenItReturns)
{
    // Asked from inside the callback.
    int calls = 0;
    TTimerThread timer(
        false, 10,
        [&](TTimerThread* sender) {
            ++calls;
            sender->FinishThreadExecution();
        },
        false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return timer.Finished(); }, 5000));
    spin(80ms);
    EXPECT_EQ(calls, 1);

    // Asked from another thread while the callback runs: the callback completes.
    Recorder recorder;
    recorder.work = 60ms;
    TTimerThread slow(false, 10, recorder.event(), false);
    std::atomic<bool> asked = false;
    std::thread finisher([&] {
        std::this_thread::sleep_for(40ms);  // inside the first callback
        slow.FinishThreadExecution();
        asked = true;
    });
    ASSERT_TRUE(waitForCalls(recorder, 1));
    finisher.join();
    EXPECT_TRUE(asked);
    spin(80ms);
    EXPECT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.ends.size(), 1u);
}

TEST(TTimerThread, CallbacksRunInTheMainThreadAndNeverOverlap)
{
    Recorder recorder;
    recorder.work = 15ms;  // longer than the intervals
    TTimerThread a(false, 5, recorder.event(), false);
    TTimerThread b(false, 7, recorder.event(), false);
    TTimerThread c(3, 9, recorder.event(), false);
    ASSERT_TRUE(waitForCalls(recorder, 20));
    EXPECT_TRUE(recorder.allInMainThread);
    EXPECT_FALSE(recorder.overlapped);
}

TEST(TTimerThread, SlowCallbackDelaysTheNextByItsDuration)
{
    Recorder recorder;
    recorder.work = 40ms;
    TTimerThread timer(false, 20, recorder.event(), false);
    ASSERT_TRUE(waitForCalls(recorder, 3));
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_GE(msBetween(recorder.ends[i - 1], recorder.starts[i]), 20 - 1);
}

TEST(TTimerThread, DestroyedFromTheMainThreadWhileItsCallIsQueued)
{
    Recorder recorder;
    auto timer = std::make_unique<TTimerThread>(false, 5, recorder.event(), false);
    blockMainThread(60ms);  // the worker now waits for the main thread
    timer.reset();          // must not wait for the main thread in turn
    spin(50ms);             // the queued call arrives and is dropped
    EXPECT_EQ(recorder.count(), 0);
}

TEST(TTimerThread, DestroyedFromInsideItsOwnCallback)
{
    int calls = 0;
    std::unique_ptr<TTimerThread> timer;
    timer = std::make_unique<TTimerThread>(
        false, 10,
        [&](TTimerThread*) {
            ++calls;
            timer.reset();
        },
        false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 5000));
    EXPECT_EQ(timer, nullptr);
    spin(60ms);
    EXPECT_EQ(calls, 1);
}

TEST(TTimerThread, DestroyedFromAnotherThreadWaitsForTheRunningCallback)
{
    std::atomic<bool> started = false;
    std::atomic<bool> destroyedDuringCallback = false;
    std::atomic<bool> destroyed = false;
    auto timer = std::make_unique<TTimerThread>(
        false, 5,
        [&](TTimerThread*) {
            if (started.exchange(true))
                return;
            std::this_thread::sleep_for(60ms);  // the other thread destroys meanwhile
            destroyedDuringCallback = destroyed.load();
        },
        false);
    std::thread destroyer([&] {
        while (!started)
            std::this_thread::sleep_for(1ms);
        timer.reset();
        destroyed = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return destroyed.load(); }, 5000));
    destroyer.join();
    EXPECT_FALSE(destroyedDuringCallback);
}

TEST(TTimerThread, RandomIntervalIsDrawnBetweenTheBounds)
{
    {
        auto random = platform::randomSourceHook().install([](int bound) { return bound - 1; });
        EXPECT_EQ(TTimerThread(20, 40, {}, false).TimeMilliSeconds(), 39);
        random = platform::randomSourceHook().install([](int) { return 0; });
        EXPECT_EQ(TTimerThread(20, 40, {}, false).TimeMilliSeconds(), 20);
        EXPECT_EQ(TTimerThread(50, 50, {}, false).TimeMilliSeconds(), 50);
    }

    Recorder recorder;
    TTimerThread timer(10, 30, recorder.event(), true);
    EXPECT_FALSE(timer.Paused());
    ASSERT_TRUE(waitForCalls(recorder, 1));
    spin(100ms);
    EXPECT_EQ(recorder.count(), 1);
}
