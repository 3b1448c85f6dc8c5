/*
 * Checks that ping status lines are appended to one text file per day under a folder, that a
 * folder which cannot be made raises to the caller, and that the resident set size follows memory
 * really touched.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "platform/core/Clock.h"
#include "service/runtime/PingFile.h"
#include "service/runtime/ProcessMemory.h"
#include "service/runtime/RegisterLog.h"
#include "tests/support/Files.h"

using namespace vardeck;

namespace {

TEST(PingFile, DayFileGetsOneLinePerStatusLine)
{
    QTemporaryDir dir;
    // Not created here: the first append has to make it.
    const QString folder = dir.filePath("Log");
    {
        auto clock = platform::clockHook().install(
            [] { return QDateTime(QDate(2026, 3, 7), QTime(23, 59, 59)); });
        appendPingLine(folder, "07/03/2026 23:59:59.100 PING");
        appendPingLine(folder, "07/03/2026 23:59:59.300 PING - Response");
        // Two seconds later but past midnight, so the next line belongs in a second file.
        clock = platform::clockHook().install(
            [] { return QDateTime(QDate(2026, 3, 8), QTime(0, 0, 1)); });
        appendPingLine(folder, "08/03/2026 00:00:01.000 PING");
    }

    EXPECT_EQ(testsupport::readFile(folder + "/20260307RouterPING.txt"),
              "07/03/2026 23:59:59.100 PING\r\n07/03/2026 23:59:59.300 PING - Response\r\n");
    EXPECT_EQ(testsupport::readFile(folder + "/20260308RouterPING.txt"),
              "08/03/2026 00:00:01.000 PING\r\n");
}

TEST(PingFile, UnwritableFolderReachesTheCaller)
{
    QTemporaryDir dir;
    // A plain file as parent makes the folder impossible whatever the user's permissions, even for
    // root.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_THROW(appendPingLine(dir.filePath("file/Log"), "PING"), ERegisterLog);
}

TEST(ProcessMemory, ResidentSetGrowsWithTouchedMemory)
{
    const qint64 before = residentSetSize();
    EXPECT_GT(before, 0);
    std::vector<char> block(64 * 1024 * 1024, 1);  // touched, so resident
    // Half of the 64 MB is enough, which leaves room for pages given back meanwhile.
    EXPECT_GE(residentSetSize(), before + 32 * 1024 * 1024);
    EXPECT_EQ(block[block.size() - 1], 1);
}

}  // namespace
