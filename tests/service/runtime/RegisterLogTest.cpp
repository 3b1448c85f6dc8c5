#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/WorkBatch.h"
#include "service/runtime/RegisterLog.h"
#include "tests/support/Files.h"

using namespace vardeck;
using ::testing::ElementsAre;

namespace {

void touch(const QString& path, qint64 secondsSinceEpoch)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct timespec times[2] = {{secondsSinceEpoch, 0}, {secondsSinceEpoch, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

class RecordingEcho : public LogEchoTarget {
public:
    void AppendLogLine(const QString& line, TColor color) override
    {
        lines.append(line);
        colors.append(color);
        threads.append(QThread::currentThread());
    }
    QStringList lines;
    QList<TColor> colors;
    QList<QThread*> threads;
};

class RegisterLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setDay(2026, 3, 7);
    }
    void TearDown() override
    {
        TRegisterLog::i()->SetProperties(nullptr, QString(), QString(), 0);
        TRegisterLog::myFree();
        clock_.restore();
    }

    void setDay(int year, int month, int day, QTime time = QTime(18, 53, 7))
    {
        const QDateTime at(QDate(year, month, day), time);
        clock_ = platform::clockHook().install([at] { return at; });
    }
    void useFolder(const QString& folder, LogEchoTarget* echo = nullptr, int kept = 30)
    {
        TRegisterLog::i()->SetProperties(echo, folder, "ZOLRouter", kept);
    }
    QString logFolder() const { return dir.filePath("Log"); }
    QString dayFile(const char* day) const
    {
        return logFolder() + "/ZOLRouter_" + QLatin1String(day) + ".log";
    }

    QTemporaryDir dir;
    platform::Hook<std::function<QDateTime()>>::Installation clock_;
};

TEST_F(RegisterLogTest, FirstLineOfADayCreatesItsFileAndLaterLinesAppend)
{
    useFolder(logFolder());  // missing: the log makes it
    TRegisterLog::i()->Log("Iniciando serviço...");
    setDay(2026, 3, 7, QTime(18, 53, 8));
    TRegisterLog::i()->Log("Mudança de status:\r\n" + QString(45, ' ') + "csConnected", clBlue);

    EXPECT_EQ(testsupport::readFile(dayFile("20260307")),
              QByteArray("07/03 18:53:07  Iniciando servi\xC3\xA7o...\r\n"
                         "07/03 18:53:08  Mudan\xC3\xA7"
                         "a de status:\r\n") +
                  QByteArray(45, ' ') + "csConnected\r\n");

    setDay(2026, 3, 8, QTime(0, 0, 1));
    TRegisterLog::i()->Log("outro dia");
    EXPECT_EQ(testsupport::readFile(dayFile("20260308")), "08/03 00:00:01  outro dia\r\n");
    EXPECT_EQ(testsupport::readFile(dayFile("20260307")).count('\n'), 3);
}

// Stamps at the edges of a day and of a year, and texts whose UTF-8 is not plain: each line
// holds the local second and the text as Qt's own UTF-8 conversion writes it, lone surrogates
// included.
TEST_F(RegisterLogTest, EachLineHoldsItsLocalSecondAndItsTextInUtf8)
{
    struct Case {
        QDate date;
        QTime time;
        QString text;
        const char* day;
        QByteArray stamp;
    };
    const QString loneHighAtEnd = QStringLiteral("s\u00F3 ") + QChar(0xD800);
    const QString loneLowFirst = QString(QChar(0xDC00)) + QStringLiteral("x");
    const std::vector<Case> cases = {
        {QDate(2026, 12, 31), QTime(23, 59, 59, 999), QStringLiteral("ano-novo \U0001F389"),
         "20261231", "31/12 23:59:59  "},
        {QDate(2027, 1, 1), QTime(0, 0, 0), loneHighAtEnd, "20270101", "01/01 00:00:00  "},
        {QDate(2024, 2, 29), QTime(9, 5, 1, 1), loneLowFirst, "20240229", "29/02 09:05:01  "},
    };
    useFolder(logFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        setDay(c.date.year(), c.date.month(), c.date.day(), c.time);
        TRegisterLog::i()->Log(c.text);
        EXPECT_EQ(testsupport::readFile(dayFile(c.day)), c.stamp + c.text.toUtf8() + "\r\n");
    }
}

TEST_F(RegisterLogTest, NewDayPurgesTheOldestFilesOfItsNameBeyondTheKeptCount)
{
    const struct {
        int olderFiles;
        int expectedDeleted;
    } cases[] = {{30, 0}, {31, 1}, {32, 2}};
    for (const auto& c : cases) {
        QTemporaryDir caseDir;
        useFolder(caseDir.path());
        // Names run against age, so an order by name would pick the wrong files.
        QStringList byAge;
        for (int k = 0; k < c.olderFiles; ++k) {
            const QString name = caseDir.filePath(QStringLiteral("ZOLRouter_%1.log").arg(9000 - k));
            touch(name, 1'700'000'000 + k * 3600);
            byAge.append(name);
        }
        const QStringList others = {"20260301RouterPING.txt", "Other_20200101.log",
                                    "ZOLRouter.txt"};
        for (const QString& other : others)
            touch(caseDir.filePath(other), 1'000'000'000);
        ASSERT_TRUE(QDir(caseDir.path()).mkdir("ZOLRouter_old.log"));

        TRegisterLog::i()->Log("linha");

        for (int k = 0; k < c.olderFiles; ++k)
            EXPECT_EQ(QFile::exists(byAge[k]), k >= c.expectedDeleted)
                << c.olderFiles << " older files, file " << k;
        for (const QString& other : others)
            EXPECT_TRUE(QFile::exists(caseDir.filePath(other))) << other.toStdString();
        EXPECT_TRUE(QFileInfo(caseDir.filePath("ZOLRouter_old.log")).isDir());
        EXPECT_TRUE(QFile::exists(caseDir.filePath("ZOLRouter_20260307.log")));

        TRegisterLog::myFree();  // the next case starts from a closed file
    }
}

TEST_F(RegisterLogTest, ExistingDayFileIsAppendedWithoutPurging)
{
    useFolder(logFolder(), nullptr, 1);
    QDir().mkpath(logFolder());
    touch(logFolder() + "/ZOLRouter_20260101.log", 1'700'000'000);
    touch(logFolder() + "/ZOLRouter_20260102.log", 1'700'003'600);
    touch(dayFile("20260307"), 1'700'007'200);

    TRegisterLog::i()->Log("linha");

    EXPECT_EQ(TRegisterLog::LoadDirectorySorted(logFolder(), "ZOLRouter*.log").size(), 3);
}

TEST_F(RegisterLogTest, ThreadsLoggingAtOnceWriteWholeLines)
{
    useFolder(logFolder());
    constexpr int kThreads = 8, kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int n = 0; n < kLines; ++n)
                TRegisterLog::i()->Log(QStringLiteral("thread %1 line %2 ").arg(t).arg(n) +
                                       QString(200, QChar('a' + t)));
        });
    for (auto& thread : threads)
        thread.join();

    const QList<QByteArray> lines = testsupport::readFile(dayFile("20260307")).split('\n');
    ASSERT_EQ(lines.size(), kThreads * kLines + 1);  // the last split is after the final LF
    const QRegularExpression whole(R"(^07/03 18:53:07  thread (\d) line \d+ ([a-h])\2{199}\r$)");
    std::vector<int> perThread(kThreads);
    for (int k = 0; k < kThreads * kLines; ++k) {
        const auto match = whole.match(QString::fromUtf8(lines[k]));
        ASSERT_TRUE(match.hasMatch()) << lines[k].toStdString();
        ++perThread[match.captured(1).toInt()];
    }
    EXPECT_THAT(perThread, ::testing::Each(kLines));
}

TEST_F(RegisterLogTest, WithoutAFolderNothingIsWrittenAndNothingRaised)
{
    RecordingEcho echo;
    TRegisterLog::i()->SetProperties(&echo, QString(), "ZOLRouter", 30);
    EXPECT_NO_THROW(TRegisterLog::i()->Log("perdida", clRed));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // The window still shows it.
    EXPECT_THAT(echo.lines, ElementsAre("07/03 18:53:07  perdida"));
    EXPECT_THAT(echo.colors, ElementsAre(clRed));
}

TEST_F(RegisterLogTest, WriteErrorsReachTheCallerAndDoNotBlockLaterLines)
{
    // A folder that cannot be made: its path is a file.
    touch(dir.filePath("notAFolder"), 1'700'000'000);
    useFolder(dir.filePath("notAFolder/Log"));
    EXPECT_THROW(TRegisterLog::i()->Log("linha"), ERegisterLog);

    // The day file cannot be opened: a folder holds its name.
    useFolder(logFolder());
    ASSERT_TRUE(QDir().mkpath(dayFile("20260307")));
    EXPECT_THROW(TRegisterLog::i()->Log("linha"), ERegisterLog);

    // The lock was released: another thread writes once the obstacle is gone.
    ASSERT_TRUE(QDir().rmdir(dayFile("20260307")));
    std::thread([] { TRegisterLog::i()->Log("depois"); }).join();
    EXPECT_EQ(testsupport::readFile(dayFile("20260307")), "07/03 18:53:07  depois\r\n");
}

TEST_F(RegisterLogTest, WriteToAFullDeviceReachesTheCaller)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // The day file is a link to a device that refuses every write.
    useFolder(logFolder());
    ASSERT_TRUE(QDir().mkpath(logFolder()));
    ASSERT_TRUE(QFile::link("/dev/full", dayFile("20260307")));
    EXPECT_THROW(TRegisterLog::i()->Log("linha"), ERegisterLog);
}

TEST_F(RegisterLogTest, FileRemovedWhileOpenIsMadeAgain)
{
    useFolder(logFolder());
    TRegisterLog::i()->Log("um");
    ASSERT_TRUE(QFile::remove(dayFile("20260307")));
    TRegisterLog::i()->Log("dois");
    ASSERT_TRUE(QDir(logFolder()).removeRecursively());
    TRegisterLog::i()->Log("três");
    EXPECT_EQ(testsupport::readFile(dayFile("20260307")), "07/03 18:53:07  tr\xC3\xAAs\r\n");
}

// Looking the path up costs a walk of it, so a move is noticed within a second, not per line.
TEST_F(RegisterLogTest, FileMovedAwayWhileOpenIsMadeAgainWithinASecond)
{
    useFolder(logFolder());
    TRegisterLog::i()->Log("um");
    const QString moved = logFolder() + "/guardado.txt";
    ASSERT_TRUE(QFile::rename(dayFile("20260307"), moved));
    QTest::qWait(1100);
    TRegisterLog::i()->Log("dois");
    EXPECT_EQ(testsupport::readFile(moved), "07/03 18:53:07  um\r\n");
    EXPECT_EQ(testsupport::readFile(dayFile("20260307")), "07/03 18:53:07  dois\r\n");
}

// The router logs every message of a received batch; the lines may go out together, but the
// file keeps the order of the calls, whichever thread made them, and each day its own lines.
TEST_F(RegisterLogTest, LinesOfABatchKeepTheirOrderAndTheirDay)
{
    useFolder(logFolder());
    {
        const platform::WorkBatch batch;
        TRegisterLog::i()->Log("um");
        TRegisterLog::i()->Log("dois");
        std::thread([] { TRegisterLog::i()->Log("de outra thread"); }).join();
        TRegisterLog::i()->Log("três");
        setDay(2026, 3, 8, QTime(0, 0, 1));
        TRegisterLog::i()->Log("amanhã");
        TRegisterLog::i()->Log("quatro");
    }
    EXPECT_EQ(testsupport::readFile(dayFile("20260307")),
              "07/03 18:53:07  um\r\n07/03 18:53:07  dois\r\n07/03 18:53:07  de outra thread\r\n"
              "07/03 18:53:07  tr\xC3\xAAs\r\n");
    EXPECT_EQ(testsupport::readFile(dayFile("20260308")),
              "08/03 00:00:01  amanh\xC3\xA3\r\n08/03 00:00:01  quatro\r\n");
}

// Batches in quick succession (a router under load) may hold their lines back a moment: they
// all reach the file, in order, without another call; a line from outside a batch, or the
// log being freed, writes them at once.
TEST_F(RegisterLogTest, LinesOfBatchesInABurstAllArriveInOrder)
{
    useFolder(logFolder());
    QByteArray expected;
    int next = 0;
    const auto burst = [&](int count) {
        for (int k = 0; k < count; ++k, ++next) {
            const platform::WorkBatch batch;
            TRegisterLog::i()->Log(QString::number(next));
            expected += "07/03 18:53:07  " + QByteArray::number(next) + "\r\n";
        }
    };
    burst(50);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return testsupport::readFile(dayFile("20260307")) == expected; }, 5000))
        << testsupport::readFile(dayFile("20260307")).count('\n') << " lines";

    burst(10);
    TRegisterLog::i()->Log("fora");
    expected += "07/03 18:53:07  fora\r\n";
    EXPECT_EQ(testsupport::readFile(dayFile("20260307")), expected);

    burst(10);
    TRegisterLog::myFree();
    EXPECT_EQ(testsupport::readFile(dayFile("20260307")), expected);
}

TEST_F(RegisterLogTest, LinesOfABatchAreWrittenWhenTheLogIsFreedFirst)
{
    useFolder(logFolder());
    {
        const platform::WorkBatch batch;
        TRegisterLog::i()->Log("último");
        TRegisterLog::myFree();
    }
    EXPECT_EQ(testsupport::readFile(dayFile("20260307")), "07/03 18:53:07  \xC3\xBAltimo\r\n");
}

TEST_F(RegisterLogTest, EchoRunsInTheMainThreadWhoeverLogs)
{
    RecordingEcho echo;
    useFolder(logFolder(), &echo);

    TRegisterLog::i()->Log("principal", clBlue);
    std::atomic<bool> done = false;
    std::thread worker([&] {
        TRegisterLog::i()->Log("trabalhador", clYellow);  // waits for the main thread
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    worker.join();

    EXPECT_THAT(echo.lines,
                ElementsAre("07/03 18:53:07  principal", "07/03 18:53:07  trabalhador"));
    EXPECT_THAT(echo.colors, ElementsAre(clBlue, clYellow));
    EXPECT_THAT(echo.threads, ::testing::Each(QCoreApplication::instance()->thread()));
    EXPECT_EQ(testsupport::readFile(dayFile("20260307")).count('\n'), 2);
}

TEST_F(RegisterLogTest, FreedInstanceStaysUsableByItsHolderAndPropertiesSurvive)
{
    useFolder(logFolder());
    const auto held = TRegisterLog::i();
    TRegisterLog::myFree();
    const auto fresh = TRegisterLog::i();
    EXPECT_NE(held.get(), fresh.get());

    held->Log("antiga");
    fresh->Log("nova");
    EXPECT_EQ(testsupport::readFile(dayFile("20260307")),
              "07/03 18:53:07  antiga\r\n07/03 18:53:07  nova\r\n");
}

TEST_F(RegisterLogTest, LoadDirectorySortedListsMatchingFilesOldestFirst)
{
    touch(dir.filePath("b.log"), 1'700'000'300);
    touch(dir.filePath("c.log"), 1'700'000'100);
    touch(dir.filePath("a.log"), 1'700'000'200);
    touch(dir.filePath("a.txt"), 1'600'000'000);
    ASSERT_TRUE(QDir(dir.path()).mkdir("d.log"));

    QStringList names;
    for (const TLogFileEntry& entry : TRegisterLog::LoadDirectorySorted(dir.path(), "*.log"))
        names.append(QFileInfo(entry.FileName).fileName());
    EXPECT_THAT(names, ElementsAre("c.log", "a.log", "b.log"));
}

}  // namespace
