/*
 * Pins down the table of message type numbers: which values it holds, how they are named, how
 * requests pair with responses, and which types are left uncompressed. Conversions from integers
 * are tested separately from direct construction, because fromInt maps an unlisted number to
 * Unknown while a constructed type keeps it. Captured log lines show which lookups were reported.
 * The last test compares the table's address across threads.
 */
#include "LogCapture.h"
#include "NetworkMessageType.h"
#include "TestUtil.h"

#include <QSet>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

using client_server_protocol::NetworkMessageType;
using test_support::LogCapture;

namespace {

constexpr int kMarker = 0x7F00;

bool endsWith(const QString& name, const char* suffix)
{
    return name.endsWith(QLatin1String(suffix));
}

}  // namespace

TEST(NetworkMessageTypeTest, TableHoldsTheValuesAndKindsItShould)
{
    const FlatSet<short>& all = NetworkMessageType::all();
    ASSERT_EQ(all.size(), 326);
    EXPECT_EQ(all.first(), 0);
    EXPECT_EQ(all.last(), kMarker);
    // Strictly ascending order also rules out duplicates.
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_LT(all.at(i - 1), all.at(i));
    EXPECT_EQ(&NetworkMessageType::all(), &all);

    int requests = 0, responses = 0, events = 0, broadcasts = 0, commands = 0;
    QSet<QString> names;
    LogCapture log;
    for (short value : all) {
        const QString name = NetworkMessageType::fromInt(value).name();
        EXPECT_EQ(NetworkMessageType::fromInt(value).value(), value);
        names.insert(name);
        if (value == 0 || value == kMarker)
            continue;
        EXPECT_GE(value, 1);
        EXPECT_LE(value, 429);
        // Each bool adds 0 or 1. The five counts below add up to 324, which with the two values
        // skipped above makes 326, so no name falls outside these endings.
        requests += endsWith(name, "Request");
        responses += endsWith(name, "Response");
        events += endsWith(name, "Event");
        broadcasts += endsWith(name, "Broadcast");
        commands += endsWith(name, "Command");
    }
    EXPECT_EQ(log.count(), 0) << log.messages().join('\n').toStdString();
    EXPECT_EQ(names.size(), 326);
    EXPECT_EQ(requests, 137);
    EXPECT_EQ(responses, 137);
    EXPECT_EQ(events, 43);
    EXPECT_EQ(broadcasts, 3);
    EXPECT_EQ(commands, 4);
}

TEST(NetworkMessageTypeTest, EveryRequestPairsWithTheNextValueAndEveryResponseAnswersOne)
{
    const FlatSet<short>& all = NetworkMessageType::all();
    QSet<short> answered;
    for (short value : all) {
        const QString name = NetworkMessageType::fromInt(value).name();
        if (!endsWith(name, "Request"))
            continue;
        // InitConnectionResponse is 6 while its request is 78, so the next-value rule cannot serve
        // there.
        const short responseValue = value == NetworkMessageType::InitConnectionRequest
                                        ? short(NetworkMessageType::InitConnectionResponse)
                                        : short(value + 1);
        ASSERT_TRUE(all.contains(responseValue)) << name.toStdString();
        QString expected = name;
        // 7 is the length of Request, so LoginRequest becomes LoginResponse; replacing only the
        // tail leaves an earlier match in the name alone.
        expected.replace(expected.size() - 7, 7, QStringLiteral("Response"));
        EXPECT_EQ(NetworkMessageType::fromInt(responseValue).name(), expected);
        // A repeat would mean that two requests share a response. With 137 distinct answers and
        // 137 responses in the table, none is left unanswered.
        EXPECT_FALSE(answered.contains(responseValue));
        answered.insert(responseValue);
    }
    EXPECT_EQ(answered.size(), 137);
    EXPECT_EQ(NetworkMessageType(NetworkMessageType::InitConnectionRequest).value(), 78);
    EXPECT_EQ(NetworkMessageType(NetworkMessageType::InitConnectionResponse).value(), 6);
}

TEST(NetworkMessageTypeTest, FromIntMapsNumbersOutsideTheTableToUnknownWithALogLine)
{
    struct Case
    {
        int number;
        int expected;
        const char* logLine;  // nullptr: nothing logged
    };
    // Some rows do not fit a short: 78 + 65536 cut to 16 bits would be 78, a listed type, so the
    // number has to be checked before it is narrowed. Likewise 65535 would turn into -1.
    const Case cases[] = {
        {0, 0, nullptr},
        {1, 1, nullptr},
        {429, 429, nullptr},
        {kMarker, kMarker, nullptr},
        {5, 0, "Unexpected value: 5"},
        {430, 0, "Unexpected value: 430"},
        {kMarker + 1, 0, "Unexpected value: 32513"},
        {65535, 0, "Unexpected value: 65535"},
        {-1, 0, "Unexpected value: -1"},
        {78 + 65536, 0, "Unexpected value: 65614"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(int(NetworkMessageType::fromInt(c.number).value()), c.expected) << c.number;
        if (c.logLine == nullptr)
            EXPECT_EQ(log.count(), 0) << c.number;
        else
            EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QString::fromLatin1(c.logLine)});
    }
}

TEST(NetworkMessageTypeTest, NameOfValuesInAndOutsideTheTable)
{
    struct Case
    {
        qint16 value;
        const char* name;
        const char* logLine;
    };
    const Case cases[] = {
        {0, "Unknown", nullptr},
        {kMarker, "NetworkMessageWithCompressedArgsDataMark", nullptr},
        {78, "InitConnectionRequest", nullptr},
        {429, "CancelOutgoingDialingResponse", nullptr},
        {5, "5", "Unexpected m_value: \"5\""},
        {-1, "-1", "Unexpected m_value: \"-1\""},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Constructed directly to keep the number, so name() meets 5 and -1 itself; it returns
        // them as decimal text and logs the value.
        const NetworkMessageType type(static_cast<NetworkMessageType::Value>(c.value));
        EXPECT_EQ(type.name(), QString::fromLatin1(c.name));
        if (c.logLine == nullptr)
            EXPECT_EQ(log.count(), 0);
        else
            EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QString::fromLatin1(c.logLine)});
    }
}

TEST(NetworkMessageTypeTest, PicturesAndMediaFramesAreNeverWorthCompressing)
{
    // The other table values must all answer true, so a type newly excluded from compression has
    // to be listed here too.
    const QSet<int> neverCompressed{20, 51, 132, 161, 162, 163, 165, 176, 209, 245, 247, 378, 380, 394, 395};
    for (short value : NetworkMessageType::all()) {
        EXPECT_EQ(NetworkMessageType::fromInt(value).isCompressionWorthIt(), !neverCompressed.contains(value))
            << value;
    }
    // 5 is not in the table, and an unlisted value counts as worth compressing.
    EXPECT_TRUE(NetworkMessageType(static_cast<NetworkMessageType::Value>(5)).isCompressionWorthIt());
}

TEST(NetworkMessageTypeTest, AllIsBuiltOnceWhenManyThreadsAskFirst)
{
    // Runs first in its own process under CTest; elsewhere it still checks every caller's view.
    std::vector<const FlatSet<short>*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The vector has its full size beforehand and each thread writes one slot, so the writes need
    // no lock; join makes them visible to the loop below.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &NetworkMessageType::all(); });
    for (std::thread& t : threads)
        t.join();
    for (const FlatSet<short>* set : seen) {
        EXPECT_EQ(set, seen.front());
        EXPECT_EQ(set->size(), 326);
    }
}
