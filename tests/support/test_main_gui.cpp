#include <gmock/gmock.h>

#include <QApplication>

#include "tests/support/TestListing.h"

// Shared main of the widget test binaries. They run headless: without a display the
// application object would abort, so the offscreen platform is the default.
int main(int argc, char** argv)
{
    if (testsupport::onlyListsTests(argc, argv))
        return testsupport::listTests(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
