#include <gmock/gmock.h>

#include <QCoreApplication>

#include "framework/library/Library.h"
#include "tests/support/PrivateDataHome.h"
#include "tests/support/TestListing.h"

// Shared main of the framework's test binaries without widgets: the library starts up
// after the application object, as in the program, and shuts down before it goes.
int main(int argc, char** argv)
{
    if (testsupport::onlyListsTests(argc, argv))
        return testsupport::listTests(argc, argv);
    testsupport::PrivateDataHome dataHome;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    zol::LibraryScope library;
    return RUN_ALL_TESTS();
}
