#include <gmock/gmock.h>

#include <QCoreApplication>

#include "tests/support/TestListing.h"

// Shared main of the test binaries without widgets: one application object per binary, so
// that event loops, timers and queued calls work as they do in the program.
int main(int argc, char** argv)
{
    if (testsupport::onlyListsTests(argc, argv))
        return testsupport::listTests(argc, argv);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
