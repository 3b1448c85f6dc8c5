#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/WorkBatch.h"
#include "service/runtime/RegisterLog.h"
#include "tests/support/Files.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/StandardErrorCapture.h"

using namespace vardeck;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr qint64 MB = qint64(1) << 20;
constexpr qint64 GB = MB << 10;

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
        clock_ = platform::clockHook().install([clock = clock] { return *clock; });
        setLimits(0, 0);  // whatever the free space of this machine, unless a test says
    }
    void TearDown() override
    {
        TRegisterLog::i()->SetProperties(nullptr, QString(), QString(), 0);
        TRegisterLog::i()->SetSpaceLimits({});
        TRegisterLog::myFree();
        freeSpace_.restore();
        clock_.restore();
    }

    // The clock stands still unless a test moves it; threads only read it.
    void setDay(int year, int month, int day, QTime time = QTime(18, 53, 7))
    {
        *clock = QDateTime(QDate(year, month, day), time);
    }
    void advance(qint64 ms) { *clock = clock->addMSecs(ms); }

    // Free space as a test says it is, and how often the log asked.
    void pretendFreeSpace(qint64 available, qint64 total)
    {
        *space = {available, total};
        freeSpace_ = freeSpaceQueryHook().install([space = space, looks = looks](const QString&) {
            ++*looks;
            return std::optional<FreeSpace>(*space);
        });
    }
    static void setLimits(qint64 minimumBytes, int minimumPercent)
    {
        LogSpaceLimits limits;
        limits.MinimumFreeBytes = minimumBytes;
        limits.MinimumFreePercent = minimumPercent;
        TRegisterLog::i()->SetSpaceLimits(limits);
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
    // What a file holds once the log has written what it was handed.
    static QByteArray written(const QString& path)
    {
        TRegisterLog::i()->Flush();
        return testsupport::readFile(path);
    }
    static QString writtenText(const QString& path)
    {
        TRegisterLog::i()->Flush();
        return testsupport::readText(path);
    }
    // A line, and the log done with it (for what it tells standard error).
    static void logNow(const QString& text)
    {
        TRegisterLog::i()->Log(text);
        TRegisterLog::i()->Flush();
    }

    QTemporaryDir dir;
    std::shared_ptr<QDateTime> clock = std::make_shared<QDateTime>();
    std::shared_ptr<FreeSpace> space = std::make_shared<FreeSpace>();
    std::shared_ptr<int> looks = std::make_shared<int>(0);
    platform::Hook<std::function<QDateTime()>>::Installation clock_;
    platform::Hook<FreeSpaceQuery>::Installation freeSpace_;
};

TEST_F(RegisterLogTest, FirstLineOfADayCreatesItsFileAndLaterLinesAppend)
{
    useFolder(logFolder());  // missing: the log makes it
    TRegisterLog::i()->Log("Iniciando serviço...");
    setDay(2026, 3, 7, QTime(18, 53, 8));
    TRegisterLog::i()->Log("Mudança de status:\r\n" + QString(45, ' ') + "csConnected", clBlue);

    EXPECT_EQ(written(dayFile("20260307")),
              QByteArray("07/03 18:53:07  Iniciando servi\xC3\xA7o...\r\n"
                         "07/03 18:53:08  Mudan\xC3\xA7"
                         "a de status:\r\n") +
                  QByteArray(45, ' ') + "csConnected\r\n");

    setDay(2026, 3, 8, QTime(0, 0, 1));
    TRegisterLog::i()->Log("outro dia");
    EXPECT_EQ(written(dayFile("20260308")), "08/03 00:00:01  outro dia\r\n");
    EXPECT_EQ(written(dayFile("20260307")).count('\n'), 3);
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
        EXPECT_EQ(written(dayFile(c.day)), c.stamp + c.text.toUtf8() + "\r\n");
    }
}

// A received message is logged with its text: one of many megabytes must not make a line as
// long. Beyond the limit a line keeps its beginning and says how long the message was.
TEST_F(RegisterLogTest, MessagesBeyondTheMaximumLengthAreCutWithAMarker)
{
    const QString snowman = QString::fromUtf8("\u2603");
    const QString emoji = QStringLiteral("\U0001F389");  // two UTF-16 units
    struct Case {
        const char* name;
        QString text;
        QString written;
    };
    const std::vector<Case> cases = {
        {"within", QString(10, 'a'), QString(10, 'a')},
        {"one over", QString(11, 'b'),
         QString(10, 'b') + " [...] (mensagem cortada: 11 caracteres)"},
        {"far over", snowman.repeated(3'000'000),
         snowman.repeated(10) + " [...] (mensagem cortada: 3000000 caracteres)"},
        {"not half a pair", QString(9, 'c') + emoji + "d",
         QString(9, 'c') + " [...] (mensagem cortada: 12 caracteres)"},
    };
    RecordingEcho echo;
    useFolder(logFolder(), &echo);
    TRegisterLog::SetMaxMessageLength(10);
    QByteArray expected;
    for (const Case& c : cases) {
        TRegisterLog::i()->Log(c.text);
        expected += "07/03 18:53:07  " + c.written.toUtf8() + "\r\n";
        EXPECT_EQ(echo.lines.last(), "07/03 18:53:07  " + c.written) << c.name;
    }
    TRegisterLog::SetMaxMessageLength(0);
    TRegisterLog::i()->Log(QString(20, 'e'));
    expected += "07/03 18:53:07  " + QByteArray(20, 'e') + "\r\n";
    EXPECT_EQ(written(dayFile("20260307")), expected);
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
        TRegisterLog::i()->Flush();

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

    const QList<QByteArray> lines = written(dayFile("20260307")).split('\n');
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

// A folder that cannot be made, a day file that cannot be opened, a device that refuses every
// write: each costs its lines and never reaches the caller. The log tries again a check
// interval (1 s) after a failure, dropping what comes meanwhile; standard error hears of the
// failures at most once a report interval (60 s); once writing works the file says what was
// lost.
TEST_F(RegisterLogTest, WriteFailuresCostTheirLinesAndTheLogRecoversByItself)
{
    const struct {
        const char* name;
        std::function<void(const QString& folder, const QString& dayFile)> obstruct;
        std::function<void(const QString& folder, const QString& dayFile)> clear;
        QString folderBelow;  // the log folder under the case's folder
    } cases[] = {
        {"folder cannot be made",
         [](const QString& folder, const QString&) {
             touch(QFileInfo(folder).path(), 1'700'000'000);
         },
         [](const QString& folder, const QString&) { QFile::remove(QFileInfo(folder).path()); },
         "blocked/Log"},
        {"day file cannot be opened",
         [](const QString&, const QString& file) { QDir().mkpath(file); },
         [](const QString&, const QString& file) { QDir().rmdir(file); }, "Log"},
        {"device full",
         [](const QString& folder, const QString& file) {
             QDir().mkpath(folder);
             QFile::link("/dev/full", file);
         },
         [](const QString&, const QString& file) { QFile::remove(file); }, "Log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (QString(c.name) == "device full" && !QFileInfo::exists("/dev/full"))
            continue;
        setDay(2026, 3, 7);
        QTemporaryDir caseDir;
        const QString folder = caseDir.filePath(c.folderBelow);
        const QString file = folder + "/ZOLRouter_20260307.log";
        useFolder(folder);
        c.obstruct(folder, file);
        testsupport::StandardErrorCapture standardError;

        EXPECT_NO_THROW(logNow("um"));
        for (int k = 0; k < 5; ++k)
            TRegisterLog::i()->Log("enquanto espera");  // not even tried
        TRegisterLog::i()->Flush();
        advance(1000);
        logNow("dois");  // tried again, fails, not told yet
        const QStringList first = standardError.text().split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(first.size(), 1) << standardError.text().toStdString();
        EXPECT_THAT(first[0].toStdString(), HasSubstr("(linhas não gravadas: 1)"));
        EXPECT_THAT(first[0].toStdString(), HasSubstr(folder.toStdString()));

        advance(60'000);
        logNow("três");
        const QStringList second = standardError.text().split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(second.size(), 2) << standardError.text().toStdString();
        EXPECT_THAT(second[1].toStdString(), HasSubstr("(linhas não gravadas: 7)"));

        c.clear(folder, file);
        logNow("quatro");  // still within the pause
        advance(1000);
        std::thread([] { TRegisterLog::i()->Log("cinco"); }).join();
        TRegisterLog::i()->Log("seis");
        const QString text = writtenText(file);
        EXPECT_TRUE(
            text.startsWith("07/03 18:54:09  cinco\r\n07/03 18:54:09  seis\r\n"
                            "07/03 18:54:09  [warning] 9 linhas do log não foram "
                            "gravadas: "))
            << text.toStdString();
        EXPECT_EQ(text.count("\r\n"), 3);
        EXPECT_THAT(standardError.text().toStdString(),
                    HasSubstr("O log voltou a ser gravado (linhas não gravadas desde o erro: 9)"));

        TRegisterLog::myFree();  // the next case starts from a closed file and no failures
    }
}

// The service starts only with a log it can write.
TEST_F(RegisterLogTest, OpeningTheDayFileMakesTheFolderOrRaises)
{
    useFolder(logFolder());
    TRegisterLog::i()->OpenDayFile();
    EXPECT_EQ(written(dayFile("20260307")), "");

    touch(dir.filePath("notAFolder"), 1'700'000'000);
    useFolder(dir.filePath("notAFolder/Log"));
    EXPECT_THROW(TRegisterLog::i()->OpenDayFile(), ERegisterLog);

    useFolder(QString());
    EXPECT_NO_THROW(TRegisterLog::i()->OpenDayFile());
}

// Below the limit the received-message lines are left out and the log says so: when it starts,
// once a report interval while it lasts (with the count), and when the free space is 10% above
// the limit again. Every other line is still written; the file system is looked at once per
// check interval, not per line.
TEST_F(RegisterLogTest, ReceivedMessagesGiveWayWhileTheDiskIsShortOfSpace)
{
    pretendFreeSpace(500 * MB, 1000 * MB);
    setLimits(100 * MB, 0);
    RecordingEcho echo;
    const QString folder = dir.filePath("Log %1 %2");  // a name is never read as a pattern
    useFolder(folder, &echo);
    const auto received = [](int n) {
        TRegisterLog::i()->LogReceivedMessage(QStringLiteral("Mensagem recebida: %1").arg(n));
    };
    // The writer's thread looks at the free space: it changes while the writer is idle.
    const auto freeSpaceBecomes = [&](qint64 available) {
        TRegisterLog::i()->Flush();
        space->Available = available;
    };

    received(1);
    freeSpaceBecomes(50 * MB);
    for (int n = 2; n <= 4; ++n)
        received(n);
    TRegisterLog::i()->Flush();
    EXPECT_EQ(*looks, 1);
    advance(1000);
    received(5);
    received(6);
    TRegisterLog::i()->Log("[error] ainda gravada", clRed);
    advance(30'000);
    received(7);
    advance(30'000);
    received(8);
    freeSpaceBecomes(105 * MB);  // above the limit, not yet by 10%
    advance(1000);
    received(9);
    freeSpaceBecomes(111 * MB);
    advance(1000);
    received(10);
    TRegisterLog::i()->Flush();
    EXPECT_EQ(*looks, 6);

    EXPECT_EQ(writtenText(folder + "/ZOLRouter_20260307.log"),
              "07/03 18:53:07  Mensagem recebida: 1\r\n"
              "07/03 18:53:07  Mensagem recebida: 2\r\n"
              "07/03 18:53:07  Mensagem recebida: 3\r\n"
              "07/03 18:53:07  Mensagem recebida: 4\r\n"
              "07/03 18:53:08  [warning] Pouco espaço livre para o log em \"" +
                  folder +
                  "\": 50 MB livres, mínimo de 100 MB. As mensagens recebidas deixam de ser "
                  "gravadas no log até que haja espaço.\r\n"
                  "07/03 18:53:08  [error] ainda gravada\r\n"
                  "07/03 18:54:08  [warning] Pouco espaço livre para o log em \"" +
                  folder +
                  "\": 50 MB livres, mínimo de 100 MB. 4 mensagens recebidas não gravadas até "
                  "agora.\r\n"
                  "07/03 18:54:10  [info] Espaço livre para o log recuperado em \"" +
                  folder +
                  "\": 111 MB livres. As mensagens recebidas voltam a ser gravadas no log; 5 não "
                  "foram gravadas.\r\n"
                  "07/03 18:54:10  Mensagem recebida: 10\r\n");
    // The window still shows every line, the notices in their colours (those the writer's
    // thread hands to the main thread, once it turns).
    QCoreApplication::processEvents();
    EXPECT_EQ(echo.lines.size(), 14);
    EXPECT_EQ(echo.colors.count(clYellow), 2);
    EXPECT_EQ(echo.colors.count(clBlue), 1);
}

TEST_F(RegisterLogTest, FreeSpaceLimitIsTheLargerOfItsSizeAndItsShare)
{
    const struct {
        qint64 minimumBytes;
        int percent;
        qint64 total;
        qint64 available;
        bool written;
    } cases[] = {
        {GB, 5, 100 * GB, 6 * GB, true},    // the share (5 GB) rules
        {GB, 5, 100 * GB, 4 * GB, false},   //
        {GB, 5, 10 * GB, 1100 * MB, true},  // the size (1 GB) rules
        {GB, 5, 10 * GB, 900 * MB, false},  //
        {0, 0, 10 * GB, 0, true},           // no limit
        {0, 50, 10 * GB, 4 * GB, false},    // a share alone
        {2 * GB, 0, 1000 * GB, GB, false},  // a size alone
    };
    useFolder(logFolder());
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2% of %3, %4 free")
                         .arg(c.minimumBytes)
                         .arg(c.percent)
                         .arg(c.total)
                         .arg(c.available)
                         .toStdString());
        TRegisterLog::myFree();  // a log that has not looked yet
        QFile::remove(dayFile("20260307"));
        pretendFreeSpace(c.available, c.total);
        setLimits(c.minimumBytes, c.percent);
        TRegisterLog::i()->LogReceivedMessage("Mensagem recebida: x");
        EXPECT_EQ(writtenText(dayFile("20260307")).contains("Mensagem recebida: x"), c.written);
    }
    // Free space that cannot be read leaves nothing out.
    TRegisterLog::myFree();
    QFile::remove(dayFile("20260307"));
    freeSpace_ =
        freeSpaceQueryHook().install([](const QString&) { return std::optional<FreeSpace>(); });
    TRegisterLog::i()->LogReceivedMessage("Mensagem recebida: y");
    EXPECT_EQ(writtenText(dayFile("20260307")), "07/03 18:53:07  Mensagem recebida: y\r\n");
}

TEST_F(RegisterLogTest, OldDayFilesAreStillRemovedWhileShortOfSpace)
{
    pretendFreeSpace(10 * MB, 100 * GB);
    setLimits(GB, 5);
    useFolder(logFolder(), nullptr, 2);
    ASSERT_TRUE(QDir().mkpath(logFolder()));
    for (int k = 0; k < 3; ++k)
        touch(logFolder() + QStringLiteral("/ZOLRouter_2026010%1.log").arg(k + 1),
              1'700'000'000 + k * 3600);

    TRegisterLog::i()->LogReceivedMessage("Mensagem recebida: x");
    TRegisterLog::i()->Log("memória: 1 Rotas: 0");
    TRegisterLog::i()->Flush();

    EXPECT_FALSE(QFile::exists(logFolder() + "/ZOLRouter_20260101.log"));
    EXPECT_TRUE(QFile::exists(logFolder() + "/ZOLRouter_20260102.log"));
    const QString today = writtenText(dayFile("20260307"));
    EXPECT_THAT(today.toStdString(), HasSubstr("[warning] Pouco espaço livre"));
    EXPECT_THAT(today.toStdString(), HasSubstr("memória: 1 Rotas: 0"));
    EXPECT_THAT(today.toStdString(), ::testing::Not(HasSubstr("Mensagem recebida")));
}

// A real file system of a few megabytes: the guard reads its real free space, and when it is
// full the writes that still come (errors, status lines) fail for real. Nothing reaches the
// caller, the file keeps whole lines only, and the log comes back once there is room.
TEST_F(RegisterLogTest, OnARealSmallDiskTheLogGivesWayFailsQuietlyAndComesBack)
{
    testsupport::SmallFileSystem disk(logFolder(), 4 * MB);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    setLimits(MB, 0);
    useFolder(logFolder());
    testsupport::StandardErrorCapture standardError;
    const QString filler(300, 'x');

    // The disk changes while the writer's thread has nothing left to write.
    TRegisterLog::i()->LogReceivedMessage("Mensagem recebida: com espaço");
    TRegisterLog::i()->Flush();
    disk.fillLeaving(512 * 1024);
    advance(1000);
    TRegisterLog::i()->LogReceivedMessage("Mensagem recebida: sem espaço");
    logNow("[error] com pouco espaço");

    disk.fillLeaving(0);
    for (int k = 0; k < 40 && !standardError.text().contains("linhas não gravadas"); ++k) {
        advance(1000);
        EXPECT_NO_THROW(logNow(QStringLiteral("[error] %1 ").arg(k) + filler));
    }
    EXPECT_THAT(standardError.text().toStdString(),
                HasSubstr(QString::fromLocal8Bit(std::strerror(ENOSPC)).toStdString()));

    disk.makeRoom();
    advance(1000);
    TRegisterLog::i()->Log("[info] depois");
    TRegisterLog::i()->LogReceivedMessage("Mensagem recebida: de novo");

    const QString text = writtenText(dayFile("20260307"));
    for (const char* expected : {"Mensagem recebida: com espaço", "[warning] Pouco espaço livre",
                                 "[error] com pouco espaço", "linhas do log não foram gravadas",
                                 "[info] Espaço livre para o log recuperado", "[info] depois",
                                 "Mensagem recebida: de novo"})
        EXPECT_THAT(text.toStdString(), HasSubstr(expected));
    EXPECT_THAT(text.toStdString(), ::testing::Not(HasSubstr("sem espaço")));
    // Whole lines only: a write cut short by the full disk was taken back, so no line runs on
    // into the next and every error line has all its text.
    const QRegularExpression stamp(R"(\d\d/\d\d \d\d:\d\d:\d\d  )");
    QStringList lines = text.split("\r\n");
    EXPECT_EQ(lines.takeLast(), "");
    for (const QString& l : lines) {
        EXPECT_TRUE(l.indexOf(stamp) == 0 && l.lastIndexOf(stamp) == 0) << l.toStdString();
        const bool errorLine = QRegularExpression(R"(\[error\] \d)").match(l).hasMatch();
        EXPECT_TRUE(!errorLine || l.endsWith(filler)) << l.toStdString();
    }
    EXPECT_THAT(standardError.text().toStdString(), HasSubstr("O log voltou a ser gravado"));
}

// Whether the open file is still the day file costs a look at the disk, made once per check
// interval (1 s of the log's clock), not per line: a file deleted, deleted with its folder or
// moved away is made again by the first line written after that.
TEST_F(RegisterLogTest, FileGoneWhileOpenIsMadeAgainWithinACheckInterval)
{
    const QString moved = dir.filePath("guardado.txt");
    const struct {
        const char* name;
        std::function<bool(const QString& dayFile)> takeAway;
        QByteArray leftBehind;  // in `moved`
    } cases[] = {
        {"deleted", [](const QString& file) { return QFile::remove(file); }, {}},
        {"deleted with its folder",
         [](const QString& file) { return QDir(QFileInfo(file).path()).removeRecursively(); },
         {}},
        {"moved away", [&](const QString& file) { return QFile::rename(file, moved); },
         "07/03 18:53:07  um\r\n"},
    };
    useFolder(logFolder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDay(2026, 3, 7);
        TRegisterLog::i()->Log("um");
        ASSERT_EQ(written(dayFile("20260307")), "07/03 18:53:07  um\r\n");
        ASSERT_TRUE(c.takeAway(dayFile("20260307")));
        advance(1000);
        TRegisterLog::i()->Log("dois");
        EXPECT_EQ(written(dayFile("20260307")), "07/03 18:53:08  dois\r\n");
        if (!c.leftBehind.isEmpty())
            EXPECT_EQ(testsupport::readFile(moved), c.leftBehind);
        QFile::remove(dayFile("20260307"));
        TRegisterLog::myFree();  // the next case starts from a closed file
    }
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
    EXPECT_EQ(written(dayFile("20260307")),
              "07/03 18:53:07  um\r\n07/03 18:53:07  dois\r\n07/03 18:53:07  de outra thread\r\n"
              "07/03 18:53:07  tr\xC3\xAAs\r\n");
    EXPECT_EQ(written(dayFile("20260308")),
              "08/03 00:00:01  amanh\xC3\xA3\r\n08/03 00:00:01  quatro\r\n");
}

// Batches in quick succession (a router under load): their lines all reach the file, in order,
// without another call; a line from outside a batch, or the log being freed, comes after them.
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
    EXPECT_EQ(written(dayFile("20260307")), expected);

    burst(10);
    TRegisterLog::myFree();
    EXPECT_EQ(testsupport::readFile(dayFile("20260307")), expected);
}

// What a named pipe nobody reads yet gives, read once someone does, until `until` shows.
QByteArray readPipeUntil(int reader, const QByteArray& until, QByteArray& taken)
{
    char buffer[65536];
    while (!taken.contains(until)) {
        pollfd wait{reader, POLLIN, 0};
        if (::poll(&wait, 1, 10'000) <= 0)
            break;
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        if (n <= 0)
            break;
        taken.append(buffer, n);
    }
    return taken;
}

// A disk that stalls (here a named pipe in place of the day file: opening it for writing waits
// until someone reads it) holds the log's writer, never whoever logs. What waits for it is
// bounded: beyond the bound the newest lines are dropped and counted, and once the disk moves
// the file gets every line kept, in order, and then says how many were dropped.
TEST_F(RegisterLogTest, AStalledDiskNeverHoldsTheCaller)
{
    useFolder(logFolder());
    LogSpaceLimits limits;
    limits.MinimumFreeBytes = 0;
    limits.MinimumFreePercent = 0;
    limits.MaxWaitingBytes = MB;
    TRegisterLog::i()->SetSpaceLimits(limits);
    ASSERT_TRUE(QDir().mkpath(logFolder()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dayFile("20260307")).constData(), 0600), 0);
    testsupport::StandardErrorCapture standardError;

    // About 4 MB of lines, so that some are dropped whatever the writer took before it stalled
    // (at most about 1 MB of them in one write).
    constexpr int kLines = 2000;
    const QString text(1000, 'x');
    auto logging = std::async(std::launch::async, [&] {
        for (int k = 0; k < kLines; ++k)
            TRegisterLog::i()->Log(QString::number(k) + ' ' + text);
    });
    ASSERT_EQ(logging.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the caller waited for the disk";

    const int reader = ::open(QFile::encodeName(dayFile("20260307")).constData(), O_RDONLY);
    ASSERT_GE(reader, 0);
    QByteArray taken;
    readPipeUntil(reader, "esperavam pelo disco do log\r\n", taken);
    QList<QByteArray> lines = taken.split('\n');
    ASSERT_EQ(lines.takeLast(), "");
    const QByteArray note = lines.takeLast();
    ASSERT_FALSE(lines.isEmpty());
    for (qsizetype k = 0; k < lines.size(); ++k)
        ASSERT_EQ(lines[k], "07/03 18:53:07  " + QByteArray::number(k) + ' ' + text.toUtf8() + '\r')
            << "line " << k;
    const qsizetype dropped = kLines - lines.size();
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(note, "07/03 18:53:07  [warning] " + QByteArray::number(dropped) +
                        " linhas do log não foram gravadas: mais de 1 MB de linhas esperavam pelo "
                        "disco do log\r");
    EXPECT_THAT(standardError.text().toStdString(),
                HasSubstr(QStringLiteral("mais de 1 MB de linhas esperavam pelo disco do log "
                                         "(linhas não gravadas: %1)")
                              .arg(dropped)
                              .toStdString()));

    // The disk keeps up again: the next line comes by itself.
    TRegisterLog::i()->Log("depois");
    taken.clear();
    EXPECT_EQ(readPipeUntil(reader, "depois\r\n", taken), "07/03 18:53:07  depois\r\n");
    TRegisterLog::myFree();  // before the reader goes, so that no write finds the pipe closed
    ::close(reader);
}

// A disk that does not keep up costs the routine traffic first. The writer is held (in its
// first look at the free space) while lines pile up past a bound of 1 MB: a received
// message's line is dropped, and any other line takes the place of received-message lines
// still waiting, the newest of them; it goes only when those left are too few to make its
// room, and then they stay. Once the writer moves, the file has every line kept in order and
// says how many went and past which bound, also when only received-message lines made room.
TEST_F(RegisterLogTest, BeyondTheWaitingBoundReceivedMessagesGoFirst)
{
    struct Block {
        bool received;
        int count;
        int length;  // of each line's text
    };
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        bool othersAllKept;    // else the newest of them go, as many as pass the bound
        bool receivedAllKept;  // none of them could make room
    };
    const QByteArray stamp = "07/03 18:53:07  ";
    const std::vector<Case> cases = {
        {"received messages only make room", {{true, 400, 1000}, {false, 100, 1000}}, true, false},
        {"received messages wait when errors come",
         {{true, 1000, 1000}, {false, 40, 30}},
         true,
         false},
        {"a few received messages among errors",
         {{false, 300, 1000}, {true, 100, 1000}, {false, 300, 1000}, {false, 40, 30}},
         false,
         false},
        {"errors wait when received messages come",
         {{false, 1000, 1000}, {true, 40, 30}},
         false,
         false},
        // Their texts are less than the long line passes the bound by, their entries more.
        {"received messages too short to make room",
         {{false, 480, 1000}, {true, 100, 20}, {false, 1, 10'000}},
         false,
         true},
    };
    int caseNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = logFolder() + QString::number(++caseNumber);
        TRegisterLog::i()->SetProperties(nullptr, folder, "ZOLRouter", 30);
        LogSpaceLimits limits;
        limits.MinimumFreeBytes = 0;
        limits.MinimumFreePercent = 0;
        limits.MaxWaitingBytes = MB;
        TRegisterLog::i()->SetSpaceLimits(limits);

        auto entered = std::make_shared<std::promise<void>>();
        auto opener = std::make_shared<std::promise<void>>();
        std::shared_future<void> open = opener->get_future().share();
        auto first = std::make_shared<std::atomic<bool>>(true);
        freeSpace_ = freeSpaceQueryHook().install([=](const QString&) {
            if (first->exchange(false)) {
                entered->set_value();
                open.wait();
            }
            return std::optional<FreeSpace>();
        });
        // Opened whatever happens, so that the writer is never left holding the test's end.
        std::shared_ptr<void> opens(nullptr, [opener](void*) { opener->set_value(); });

        TRegisterLog::i()->Log("primeira");
        ASSERT_EQ(entered->get_future().wait_for(std::chrono::seconds(30)),
                  std::future_status::ready);
        QList<QByteArray> logged;  // every line, in the order of the calls
        QList<bool> received;
        for (const Block& block : c.blocks)
            for (int k = 0; k < block.count; ++k) {
                const QString number = QString::number(logged.size());
                const QString text = (block.received ? "recebida " : "[error] ") + number + ' ' +
                                     QString(block.length - number.size() - 9, 'x');
                if (block.received)
                    TRegisterLog::i()->LogReceivedMessage(text);
                else
                    TRegisterLog::i()->Log(text, clRed);
                logged << text.toUtf8();
                received << block.received;
            }
        TRegisterLog::i()->Log("Parando serviço...", clRed);
        logged << "Parando serviço...";
        received << false;
        opens.reset();
        QList<QByteArray> lines = written(folder + "/ZOLRouter_20260307.log").split('\n');
        // Once the writer is through its lines, and so out of the hook that held it.
        freeSpace_.restore();
        TRegisterLog::myFree();

        ASSERT_EQ(lines.takeLast(), "");
        ASSERT_EQ(lines.takeFirst(), stamp + "primeira\r");
        const QByteArray note = lines.takeLast();
        // The lines kept are the ones logged, in order, less those dropped.
        qsizetype at = 0;
        QList<bool> kept(logged.size(), false);
        for (const QByteArray& line : lines) {
            while (at < logged.size() && stamp + logged[at] + '\r' != line)
                ++at;
            ASSERT_LT(at, logged.size()) << "not logged, or out of order: " << line.left(40).data();
            kept[at++] = true;
        }
        const qsizetype dropped = kept.count(false);
        EXPECT_GT(dropped, 0);
        EXPECT_EQ(note, stamp + "[warning] " + QByteArray::number(dropped) +
                            " linhas do log não foram gravadas: mais de 1 MB de linhas "
                            "esperavam pelo disco do log\r");
        const qsizetype lastDroppedOther = [&] {
            for (qsizetype k = logged.size() - 1; k >= 0; --k)
                if (!received[k] && !kept[k])
                    return k;
            return qsizetype(-1);
        }();
        EXPECT_EQ(lastDroppedOther < 0, c.othersAllKept) << "line " << lastDroppedOther;
        bool receivedAllKept = true;
        for (qsizetype k = 0; k < logged.size(); ++k)
            receivedAllKept = receivedAllKept && (!received[k] || kept[k]);
        EXPECT_EQ(receivedAllKept, c.receivedAllKept);
        // No other line is dropped while received messages' lines that came before it, and so
        // waited with it, are kept that could have made its room: their texts together are
        // less than its own and its entry's (128 bytes, 64 characters).
        qsizetype keptText = 0;
        for (qsizetype k = 0; k < lastDroppedOther; ++k)
            keptText += received[k] && kept[k] ? logged[k].size() : 0;
        if (lastDroppedOther >= 0)
            EXPECT_LT(keptText, logged[lastDroppedOther].size() + 64)
                << "received lines kept before line " << lastDroppedOther << ", dropped";
    }
}

// Midnight passes in the middle of what the writer takes at once: each line goes into the file
// of its own day, in order, and the new day's file is made as the first line of that day
// comes, purging the oldest files beyond the kept count first.
TEST_F(RegisterLogTest, MidnightInTheMiddleOfABatchStartsTheNewFileInItsPlace)
{
    useFolder(logFolder(), nullptr, 1);
    ASSERT_TRUE(QDir().mkpath(logFolder()));
    touch(logFolder() + "/ZOLRouter_20260101.log", 1'700'000'000);
    touch(logFolder() + "/ZOLRouter_20260102.log", 1'700'003'600);

    QByteArray before, after;
    setDay(2026, 3, 7, QTime(23, 59, 59));
    for (int k = 0; k < 600; ++k) {
        TRegisterLog::i()->Log(QString::number(k));
        before += "07/03 23:59:59  " + QByteArray::number(k) + "\r\n";
    }
    setDay(2026, 3, 8, QTime(0, 0, 0));
    for (int k = 600; k < 1000; ++k) {
        TRegisterLog::i()->Log(QString::number(k));
        after += "08/03 00:00:00  " + QByteArray::number(k) + "\r\n";
    }

    EXPECT_EQ(written(dayFile("20260307")), before);
    EXPECT_EQ(written(dayFile("20260308")), after);
    QStringList names;
    for (const TLogFileEntry& entry : TRegisterLog::LoadDirectorySorted(logFolder(), "*.log"))
        names.append(QFileInfo(entry.FileName).fileName());
    EXPECT_THAT(
        names, ::testing::UnorderedElementsAre("ZOLRouter_20260307.log", "ZOLRouter_20260308.log"));
}

// Lines reach the file by themselves, nobody waiting for them: while they keep coming, and
// after the writer found nothing to do for a while and went to sleep.
TEST_F(RegisterLogTest, LinesReachTheFileByThemselves)
{
    useFolder(logFolder());
    const auto arrives = [&](const QByteArray& content) {
        return QTest::qWaitFor(
            [&] { return testsupport::readFile(dayFile("20260307")) == content; }, 5000);
    };
    TRegisterLog::i()->Log("um");
    EXPECT_TRUE(arrives("07/03 18:53:07  um\r\n"));
    QTest::qWait(300);
    TRegisterLog::i()->Log("dois");
    EXPECT_TRUE(arrives("07/03 18:53:07  um\r\n07/03 18:53:07  dois\r\n"));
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
    EXPECT_EQ(written(dayFile("20260307")).count('\n'), 2);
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
    EXPECT_EQ(written(dayFile("20260307")), "07/03 18:53:07  antiga\r\n07/03 18:53:07  nova\r\n");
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
