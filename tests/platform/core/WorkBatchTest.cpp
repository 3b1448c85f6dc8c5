#include <gtest/gtest.h>

#include <QStringList>
#include <stdexcept>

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
