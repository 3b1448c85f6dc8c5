#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/core/WorkBatch.h"

using platform::WorkBatch;

TEST(WorkBatch, FlushesRunOnceEachWhenTheOutermostBatchEnds)
{
    QStringList ran;
    const int a = 0, b = 0;
    {
        const WorkBatch outer;
        {
            const WorkBatch inner;
            EXPECT_FALSE(WorkBatch::registered(&a));
            WorkBatch::atEnd(&a, [&] { ran << "a"; });
            EXPECT_TRUE(WorkBatch::registered(&a));
            EXPECT_FALSE(WorkBatch::registered(&b));
            WorkBatch::atEnd(&b, [&] { throw std::runtime_error("b failed"); });
            WorkBatch::atEnd(&a, [&] { ran << "a again"; });  // already registered: ignored
            WorkBatch::atEnd(
                &ran, [&] { ran << "first"; }, WorkBatch::Order::First);
        }
        EXPECT_TRUE(ran.isEmpty()) << "an inner batch ending is not the end";
        EXPECT_TRUE(WorkBatch::active());
        // A flush that logs through a batch of its own registers into a list run after it.
        WorkBatch::atEnd(&ran + 1, [&] {
            const WorkBatch nested;
            WorkBatch::atEnd(&b, [&] { ran << "from a flush"; });
        });
    }
    EXPECT_FALSE(WorkBatch::active());
    EXPECT_FALSE(WorkBatch::registered(&a)) << "a new batch starts with nothing registered";
    EXPECT_EQ(ran, (QStringList{"first", "a",
                                "from a flush"}));  // the throwing one did not stop the rest

    WorkBatch::atEnd(&a, [&] { ran << "at once"; });
    EXPECT_EQ(ran.last(), "at once");
}

// Batches that hand on what the event loop delivered keep their flushes until that turn of the
// loop is over: every batch of the turn adds to the same flushes, each owner's running once,
// the network's before the rest, whether the batch registered them or a burst outside one.
TEST(WorkBatch, BatchesOfATurnFlushOnceWhenTheTurnIsOver)
{
    QStringList ran;
    const int disk = 0, network = 0, burst = 0;
    QCoreApplication::processEvents();  // a fresh turn
    for (int socket = 0; socket < 2; ++socket) {
        const WorkBatch batch(WorkBatch::Ends::WithTurn);
        {
            const WorkBatch nested;  // a plain batch inside waits with it
            WorkBatch::atEnd(&disk, [&] { ran << "disk"; });
        }
        WorkBatch::atEnd(
            &network, [&] { ran << "network"; }, WorkBatch::Order::First);
    }
    WorkBatch::atTurnEnd(
        &burst, [&] { ran << "burst"; }, WorkBatch::Order::First);
    WorkBatch::atTurnEnd(&burst, [&] { ran << "burst again"; });  // already registered
    EXPECT_TRUE(ran.isEmpty()) << ran.join(", ").toStdString();
    EXPECT_FALSE(WorkBatch::registered(&network)) << "the next batch registers its own";

    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (QStringList{"network", "burst", "disk"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.size(), 3) << "each flush runs once";

    // A plain batch still flushes when it ends.
    {
        const WorkBatch batch;
        WorkBatch::atEnd(&disk, [&] { ran << "plain"; });
    }
    EXPECT_EQ(ran.last(), "plain");
}

// A thread without an event loop has no turn to wait for.
TEST(WorkBatch, WithoutAnEventLoopATurnBatchEndsAtItsScope)
{
    QStringList ran;
    const int owner = 0;
    std::thread([&] {
        {
            const WorkBatch batch(WorkBatch::Ends::WithTurn);
            WorkBatch::atEnd(&owner, [&] { ran << "batch"; });
        }
        WorkBatch::atTurnEnd(&owner, [&] { ran << "burst"; });
    }).join();
    EXPECT_EQ(ran, (QStringList{"batch", "burst"}));
}

// In a thread of its own event loop the flushes run there, when its turn is over.
TEST(WorkBatch, AThreadsTurnFlushesRunInThatThread)
{
    QThread worker;
    worker.start();
    QObject context;
    context.moveToThread(&worker);
    std::atomic<QThread*> ranIn = nullptr;
    const int owner = 0;
    QMetaObject::invokeMethod(&context, [&] {
        const WorkBatch batch(WorkBatch::Ends::WithTurn);
        WorkBatch::atEnd(&owner, [&] { ranIn = QThread::currentThread(); });
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ranIn != nullptr; }, 5000));
    EXPECT_EQ(ranIn, &worker);
    worker.quit();
    worker.wait();
}
