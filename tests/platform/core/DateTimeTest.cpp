#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"

using namespace platform;

TEST(DateTime, DayNumbersCountFromTheEpoch)
{
    EXPECT_EQ(encodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(encodeDate(2012, 4, 1), 41000.0);
    EXPECT_EQ(encodeDate(1900, 3, 1), 61.0);
    EXPECT_EQ(encodeDate(1899, 12, 29), -1.0);
}

TEST(DateTime, DecodeRoundsToTheMillisecondAndKeepsTimeOfDayBeforeTheEpoch)
{
    const TDateTime value = encodeDateTime({2026, 12, 17}, {23, 59, 59, 999});
    const DateParts d = decodeDate(value);
    const TimeParts t = decodeTime(value);
    EXPECT_EQ(d.year, 2026);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 17);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 59);
    EXPECT_EQ(t.millisecond, 999);

    // -1.25 is 29 December 1899, 06:00: the fraction counts forward within the day.
    EXPECT_EQ(encodeDateTime({1899, 12, 29}, {6, 0, 0, 0}), -1.25);
    EXPECT_EQ(decodeDate(-1.25).day, 29);
    EXPECT_EQ(decodeTime(-1.25).hour, 6);
}

TEST(DateTime, QtConversionsRoundTrip)
{
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 14, 15, 16));
    EXPECT_EQ(toQDateTime(fromQDateTime(when)), when);
    EXPECT_EQ(dayOfWeek(encodeDate(2026, 12, 13)), 1);  // a Sunday
}

TEST(Clock, TestsCanFixTheTime)
{
    {
        const auto fixed =
            clockHook().install([] { return QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)); });
        EXPECT_EQ(now(), encodeDateTime({2020, 1, 2}, {3, 4, 5, 0}));
        EXPECT_EQ(today(), encodeDate(2020, 1, 2));
        EXPECT_EQ(currentLocalMSecs(),
                  QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC).toMSecsSinceEpoch());
    }
    EXPECT_GT(now(), encodeDate(2026, 1, 1));
}

TEST(Clock, SystemClockGivesTheLocalWallTime)
{
    for (const char* zone : {"America/Sao_Paulo", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        const QByteArray before = qgetenv("TZ");
        qputenv("TZ", zone);
        QTest::qWait(1100);  // the offset in use is at most a second old
        const QDateTime system = QDateTime::currentDateTime();
        const QDateTime ours = currentDateTime();
        EXPECT_LE(std::abs(system.msecsTo(ours)), 1000);
        EXPECT_EQ(ours.offsetFromUtc(), system.offsetFromUtc());
        EXPECT_LE(std::abs(QDateTime(system.date(), system.time())
                               .msecsTo(QDateTime(ours.date(), ours.time()))),
                  1000);
        // The stamps made without a QDateTime name the same wall time, in days and in ms.
        const double wall = fromQDateTime(QDateTime(system.date(), system.time()));
        EXPECT_NEAR(now(), wall, 2.0 / 86400);
        const qint64 localMs = currentLocalMSecs();
        EXPECT_LE(std::abs(localMs -
                           QDateTime(system.date(), system.time(), Qt::UTC).toMSecsSinceEpoch()),
                  2000);
        if (before.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", before);
    }
}
