/*
 * Checks running a piece of work in a child and reading back how it ended. Each result pairs an
 * outcome with bytes: the work's return value when done, the exception's text when it failed, and
 * nothing after a crash or a timeout. The tests also check that the work's writes stay in the
 * child and that a memory limit binds only the call that passes one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/core/IsolatedCall.h"

using namespace std::chrono_literals;
using platform::IsolatedResult;
using platform::runIsolated;

TEST(IsolatedCall, TheChildsAnswerItsFailureItsCrashAndItsHang)
{
    using Outcome = IsolatedResult::Outcome;
    const QByteArray big(5 * 1024 * 1024 + 7, 'x');  // more than a pipe holds at once
    struct Case {
        const char* what;
        std::function<QByteArray()> work;
        Outcome outcome;
        QByteArray output;
    };
    const Case cases[] = {
        {"answers", [] { return QByteArray("linhas"); }, Outcome::Done, "linhas"},
        {"answers at length", [&] { return big; }, Outcome::Done, big},
        {"throws", []() -> QByteArray { throw std::runtime_error("arquivo danificado"); },
         Outcome::Failed, "arquivo danificado"},
        {"crashes",
         []() -> QByteArray {
             std::raise(SIGSEGV);
             return {};
         },
         Outcome::Crashed, ""},
        {"aborts", []() -> QByteArray { std::abort(); }, Outcome::Crashed, ""},
        {"hangs",
         []() -> QByteArray {
             // Far longer than the 2 s allowed below, so only a call that gives up on the child
             // can return in time.
             std::this_thread::sleep_for(60s);
             return {};
         },
         Outcome::TimedOut, ""},
    };
    for (const Case& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const IsolatedResult result = runIsolated(c.work, 2s);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.output, c.output) << c.what;
        // The bound of 10 s leaves room for a slow machine, yet lies well under the 60 s sleep.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << c.what;
    }
}

TEST(IsolatedCall, TheWorkChangesNothingOfOurs)
{
    int counter = 1;
    const IsolatedResult result = runIsolated(
        [&] {
            // The capture is by reference, but the write lands in the child's copy: 99 comes back
            // as output while counter here stays 1.
            counter = 99;
            return QByteArray::number(counter);
        },
        5s);
    EXPECT_EQ(result.outcome, IsolatedResult::Outcome::Done);
    EXPECT_EQ(result.output, "99");
    EXPECT_EQ(counter, 1);
}

TEST(IsolatedCall, AMemoryLimitRefusesWhatGoesBeyondIt)
{
    // Two gigabytes asked for at once: without a limit the system promises them.
    const auto twoGigabytes = [] {
        // The cast comes first because 2 << 30 does not fit in an int.
        void* block = std::malloc(std::size_t(2) << 30);
        const bool got = block != nullptr;
        std::free(block);
        return QByteArray(got ? "got" : "refused");
    };
    constexpr qint64 limit = 256 << 20;
    EXPECT_EQ(runIsolated(twoGigabytes, 10s).output, "got");
    // Refused, or (a sanitizer's allocator stops at a refusal) the child ends.
    const IsolatedResult limited = runIsolated(twoGigabytes, 10s, limit);
    // Compares against "got" instead of expecting "refused", since a child that ended early gives
    // no such answer.
    EXPECT_NE(limited.output, "got");
    // What stays within the limit runs.
    const IsolatedResult within =
        runIsolated([] { return QByteArray(64 << 20, 'x').right(1); }, 10s, limit);
    EXPECT_EQ(within.outcome, IsolatedResult::Outcome::Done);
    EXPECT_EQ(within.output, "x");
}
