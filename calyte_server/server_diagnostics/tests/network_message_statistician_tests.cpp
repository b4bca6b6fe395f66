/*
 * Checks the statistician through its log output: the warnings for slow messages and the table
 * line written by a dump. Durations are mostly injected through the friend class, so sums and
 * limits can be tested to the nanosecond; only the last test measures real time. The helper
 * dumpLine() triggers a dump by hand, which also empties the table, so each call shows just what
 * was recorded since the one before.
 */
#include "LogCapture.h"
#include "NetworkMessageStatistician.h"
#include "TestUtil.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using client_server_protocol::NetworkMessageType;
using test_support::LogCapture;

class NetworkMessageStatisticianTestAccess
{
public:
    // Reaches the private overload that takes the duration as an argument, bypassing the elapsed
    // timer.
    static void finish(NetworkMessageStatistician* statistician, NetworkMessageType type, qint64 nanosecsElapsed)
    {
        statistician->onProcessingFinished(type, nanosecsElapsed);
    }
};

namespace {

QString dumpLine(NetworkMessageStatistician* statistician)
{
    LogCapture log;
    // The slot is private, so it is called by name through the meta-object system. The direct
    // connection runs it before invokeMethod returns, so the log is complete on the next line.
    EXPECT_TRUE(QMetaObject::invokeMethod(statistician, "dump", Qt::DirectConnection));
    const QList<LogCapture::Entry> entries = log.entries();
    EXPECT_EQ(entries.size(), 1);
    // ASSERT macros need a void function, so the helper leaves by hand before first() is called on
    // a possibly empty list.
    if (entries.size() != 1)
        return QString();
    EXPECT_EQ(entries.first().type, QtDebugMsg);
    EXPECT_TRUE(entries.first().function.contains(QLatin1String("NetworkMessageStatistician::dump")));
    return entries.first().message;
}

void finish(NetworkMessageStatistician* statistician, NetworkMessageType type, qint64 nanosecsElapsed)
{
    NetworkMessageStatisticianTestAccess::finish(statistician, type, nanosecsElapsed);
}

}  // namespace

TEST(NetworkMessageStatisticianTest, DumpsEveryMinuteUnderItsName)
{
    QObject owner;
    auto* statistician = new NetworkMessageStatistician(&owner);
    EXPECT_EQ(statistician->parent(), &owner);
    EXPECT_EQ(statistician->objectName(), QStringLiteral("NetworkMessageStatistician"));
    auto* timer = statistician->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 60000);
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(timer->isSingleShot());

    // Renamed after construction: the prefix is read at each dump, not stored at the start.
    statistician->setObjectName(QStringLiteral("[TCP] NetworkMessageStatistician"));
    EXPECT_EQ(dumpLine(statistician), QStringLiteral("\"[TCP] NetworkMessageStatistician[]\""));

    // The timer drives the dump; shortened here so the test need not wait a minute.
    LogCapture log;
    // Setting the interval of a running timer restarts it with the new one, so no call to start()
    // is needed.
    timer->setInterval(5);
    // Two lines show that the timer repeats.
    EXPECT_TRUE(test_support::waitFor([&log] { return log.count() >= 2; }));
    EXPECT_EQ(log.messages(QtDebugMsg).first(), QStringLiteral("\"[TCP] NetworkMessageStatistician[]\""));
}

TEST(NetworkMessageStatisticianTest, WarnsAboutSlowMessagesFrom51Milliseconds)
{
    struct Case
    {
        qint64 nanosecs;
        const char* warning;  // nullptr: none
    };
    // The first two cases lie one nanosecond apart on either side of the limit. The printed value
    // is cut, not rounded: 73400000 / 1000000 gives 73.
    const Case cases[] = {
        {50999999, nullptr},
        {51000000, "51 milliseconds by processing: \"LoginRequest\""},
        {73400000, "73 milliseconds by processing: \"LoginRequest\""},
        {0, nullptr},
    };
    NetworkMessageStatistician statistician(nullptr);
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the count free of earlier warnings.
        LogCapture log;
        finish(&statistician, NetworkMessageType::LoginRequest, c.nanosecs);
        if (c.warning == nullptr) {
            EXPECT_EQ(log.count(), 0) << c.nanosecs;
        } else {
            const QList<LogCapture::Entry> entries = log.entries();
            ASSERT_EQ(entries.size(), 1);
            EXPECT_EQ(entries.first().type, QtWarningMsg);
            EXPECT_EQ(entries.first().message, QString::fromLatin1(c.warning));
            EXPECT_TRUE(entries.first().function.contains(QLatin1String("NetworkMessageStatistician::onProcessingFinished")));
        }
    }
}

TEST(NetworkMessageStatisticianTest, SumsPerTypeLargestFirstAndStartsAfreshAfterADump)
{
    NetworkMessageStatistician statistician(nullptr);
    {
        LogCapture slowWarnings;
        // The nanoseconds are summed before they are cut to milliseconds: 999999 + 1000001 gives
        // 2, where cutting each first would give 1. The logins add up to 140500000, shown as 140,
        // and the single ping of 999999 shows as 0 but is still counted.
        finish(&statistician, NetworkMessageType::CreateTextMessageRequest, 999999);
        finish(&statistician, NetworkMessageType::LoginRequest, 70000000);
        finish(&statistician, NetworkMessageType::CreateTextMessageRequest, 1000001);
        finish(&statistician, NetworkMessageType::LoginRequest, 70500000);
        finish(&statistician, NetworkMessageType::UdpPingRequest, 999999);
        EXPECT_EQ(slowWarnings.messages(QtWarningMsg).size(), 2);
    }
    EXPECT_EQ(dumpLine(&statistician),
              QStringLiteral("\"NetworkMessageStatistician[LoginRequest:2:140, CreateTextMessageRequest:2:2, "
                             "UdpPingRequest:1:0]\""));
    // The previous dump emptied the table, and the type recorded next starts again from a count of
    // 1.
    EXPECT_EQ(dumpLine(&statistician), QStringLiteral("\"NetworkMessageStatistician[]\""));
    finish(&statistician, NetworkMessageType::UdpPingRequest, 5);
    EXPECT_EQ(dumpLine(&statistician), QStringLiteral("\"NetworkMessageStatistician[UdpPingRequest:1:0]\""));
}

TEST(NetworkMessageStatisticianTest, MeasuresFromTheLastStartAndCountsZeroWithoutOne)
{
    NetworkMessageStatistician statistician(nullptr);
    {
        // Without a start ever made, as the UDP processor does it.
        {
            LogCapture log;
            statistician.onProcessingFinished(NetworkMessageType::TransmitOpusFrameCommand);
            statistician.onProcessingFinished(NetworkMessageType::TransmitOpusFrameCommand);
            EXPECT_EQ(log.count(), 0);
        }
        EXPECT_EQ(dumpLine(&statistician),
                  QStringLiteral("\"NetworkMessageStatistician[TransmitOpusFrameCommand:2:0]\""));
    }
    {
        LogCapture log;
        statistician.onProcessingStarted();
        QElapsedTimer spent;
        spent.start();
        // Spins for 53 ms, clear of the 51 ms limit. This timer started after the statistician's
        // own, so the measured time cannot be shorter.
        while (spent.elapsed() < 53) {
        }
        statistician.onProcessingFinished(NetworkMessageType::LoginRequest);
        // No new start in between, so this one is measured from the same start and can only be as
        // long or longer.
        statistician.onProcessingFinished(NetworkMessageType::LogoutRequest);
        const QStringList warnings = log.messages(QtWarningMsg);
        ASSERT_EQ(warnings.size(), 2);
        // The warning begins with the milliseconds, so the first space-separated field is the
        // number.
        const int first = warnings.at(0).section(QLatin1Char(' '), 0, 0).toInt();
        const int second = warnings.at(1).section(QLatin1Char(' '), 0, 0).toInt();
        EXPECT_GE(first, 53);
        EXPECT_GE(second, first);
        EXPECT_TRUE(warnings.at(1).endsWith(QLatin1String("\"LogoutRequest\"")));
    }
}
