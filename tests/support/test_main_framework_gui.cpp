#include <gmock/gmock.h>

#include <QApplication>

#include "framework/library/Library.h"
#include "tests/support/PrivateDataHome.h"
#include "tests/support/TestListing.h"

// Shared main of the framework's widget test binaries: headless, with the library started
// after the application object and shut down before it goes (the wait window is a widget).
int main(int argc, char** argv)
{
    if (testsupport::onlyListsTests(argc, argv))
        return testsupport::listTests(argc, argv);
    testsupport::PrivateDataHome dataHome;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    zol::LibraryScope library;
    return RUN_ALL_TESTS();
}
