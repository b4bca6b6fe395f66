/*
 * Pins the ping messages: TCP timestamps, latency and jitter scores per user, lists of round trip
 * times per user, and the UDP request with its response. The readers differ in strictness, and
 * that is most of what is tested. Scores travel as one packed ByteArray whose incomplete tail is
 * ignored, times travel as loose pairs of arguments, and the other bodies are rejected when an
 * item has the wrong type. Scores and times both sit in containers that allow several values per
 * user, so the order of equal keys is part of the expected results.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;
using test_support::hex;

namespace {

using PingScores = QMultiMap<long long, PingScore>;

// Text of a response whose error is empty; the text cases splice it in after the request id.
const QString kNoError = QStringLiteral("m_error=ResponseError[m_errorCode=0, m_errorText=]");

// Inserts in the order given and accepts a user id more than once. The test with two lists for
// user 7 relies on both, since the later insert comes first among equal keys.
PingTimes pingTimes(const QList<std::pair<qint64, QList<short>>>& entries)
{
    PingTimes times;
    for (const auto& [userId, roundTripTimes] : entries)
        times.insert(userId, roundTripTimes);
    return times;
}

}  // namespace

TEST(PingTest, SamplesRoundTrip)
{
    message_test::expectRoundTrips(
        TcpPingRequest(1, 1700000000000, 35), TcpPingResponse(2, 1700000000000, 1700000000012), PingScoresRequest(3),
        PingScoresResponse(4, PingScores{{7, PingScore(20, 3)}, {2, PingScore(-1, 0)}}), PingScoresResponse(5, {}),
        PingTimesRequest(6, 10), PingTimesResponse(7, pingTimes({{7, {20, 30}}, {2, {}}})),
        PingTimesResponse(8, PingTimes()), UdpPingRequest(9), UdpPingResponse(10, ResponseError()));
}

// 12 bytes an entry: user id, latency, jitter, little-endian; a new score of a user goes before
// that user's earlier ones.
TEST(PingTest, PingScoresRawForm)
{
    // Eight bytes for user 7, two for latency 20 (hex 14) and two for jitter 3 make up the 12
    // bytes.
    EXPECT_EQ(PingScoresResponse::toByteArray(PingScores{{7, PingScore(20, 3)}}), hex("07 00 00 00 00 00 00 00 14 00 03 00"));
    EXPECT_TRUE(PingScoresResponse::toByteArray(PingScores()).isEmpty());

    PingScores twice;
    twice.insert(7, PingScore(10, 1));
    twice.insert(7, PingScore(30, 2));
    // QMultiMap iterates the latest value of a key first, so latency 30 (1e) is written before 10
    // (0a).
    const QByteArray twiceForm = PingScoresResponse::toByteArray(twice);
    EXPECT_EQ(twiceForm, hex("07 00 00 00 00 00 00 00 1e 00 02 00  07 00 00 00 00 00 00 00 0a 00 01 00"));
    // Reading inserts 30 first and 10 last, so 10 is now the newest and leads. One trip over the
    // wire therefore reverses the order of a user's scores; comparing with the original order
    // would fail.
    EXPECT_EQ(PingScoresResponse::fromByteArray(twiceForm).values(7), (QList<PingScore>{PingScore(10, 1), PingScore(30, 2)}));

    const QByteArray user2 = hex("02 00 00 00 00 00 00 00 05 00 06 00");
    // Negative values are two's complement: latency -1 is ff ff, and jitter -32768, the lowest
    // 16-bit value, is 00 80.
    const QByteArray user9 = hex("09 00 00 00 00 00 00 00 ff ff 00 80");
    // User 9 is listed first but user 2 is written first, because the map iterates by ascending
    // user id.
    EXPECT_EQ(PingScoresResponse::toByteArray(PingScores{{9, PingScore(-1, -32768)}, {2, PingScore(5, 6)}}),
              user2 + user9);

    struct Case
    {
        const char* what;
        QByteArray form;
        PingScores expected;
    };
    // Only whole entries count: 25 bytes hold two entries and one leftover byte, while 11 bytes
    // hold none.
    const Case cases[] = {
        {"25 bytes", user2 + user9 + hex("01"), PingScores{{2, PingScore(5, 6)}, {9, PingScore(-1, -32768)}}},
        {"11 bytes", user2.left(11), PingScores()},
        {"empty", QByteArray(), PingScores()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::LogCapture log;
        const PingScoresResponse response = PingScoresResponse::fromArgs(Body().int32(4).bytes(c.form));
        // A truncated or empty form is not an error. The response stays non-null, holds the
        // entries that were complete and logs nothing.
        EXPECT_FALSE(response.isNull());
        EXPECT_EQ(response.pingScores(), c.expected);
        EXPECT_EQ(log.messages(), QStringList());
    }
}

TEST(PingTest, Bodies)
{
    // The previous round trip time may be left out and then reads as 0. If it is present it must
    // be an Int64: an Int32 of 5 makes the whole body bad instead of falling back to 0.
    message_test::expectBodyCases<TcpPingRequest>({
        {"without the previous round trip", Body().int32(1).int64(100), false,
         [](const TcpPingRequest& m) {
             EXPECT_EQ(m.clientTimestampUtcInMillis(), 100);
             EXPECT_EQ(m.previousRoundTripTimeInMillis(), 0);
         },
         {}},
        {"an Int32 round trip", Body().int32(1).int64(100).int32(5), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:100, Int32:5]"))}},
        {"no timestamp", Body().int32(1), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:1]"))}},
    });
    // The server's time follows the same rule: optional when absent, but fatal to the body when it
    // has the wrong type.
    message_test::expectBodyCases<TcpPingResponse>({
        {"without the server's time", Body().int32(1).int64(100), false,
         [](const TcpPingResponse& m) { EXPECT_EQ(m.serverTimestampUtcInMillis(), 0); }, {}},
        {"an Int32 server time", Body().int32(1).int64(100).int32(5), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:100, Int32:5]"))}},
    });
    message_test::expectBodyCases<PingTimesRequest>({
        {"no count", Body().int32(1), true, [](const PingTimesRequest& m) { EXPECT_EQ(m.maxPingTimesCount(), 0); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1]"))}},
    });
    // The scores item itself is required. An empty ByteArray is a good body, a missing one is not.
    message_test::expectBodyCases<PingScoresResponse>({
        {"no scores item", Body().int32(4), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:4]"))}},
    });
}

// Pairs after the request id never make the body bad.
TEST(PingTest, PingTimesResponseReadsLoosePairs)
{
    // Builds a check for one expected value. The capture by value copies the PingTimes into the
    // returned lambda, so the check does not depend on the lifetime of the argument.
    const auto holds = [](const PingTimes& expected) {
        return [=](const PingTimesResponse& m) { EXPECT_EQ(m.pingTimes(), expected); };
    };
    // A part of a pair that is missing or has the wrong type falls back to a default: user id 0 or
    // an empty list. Reading then goes on with the next pair, so after the Int64List for user 7,
    // user 2 still gets 4, 6. None of this is logged; only a missing request id makes the body
    // bad.
    message_test::expectBodyCases<PingTimesResponse>({
        {"a lone user id", Body().int32(1).int64(7), false, holds(pingTimes({{7, {}}})), {}},
        {"a String for the user id", Body().int32(1).string(QStringLiteral("x")).int16List({5}), false,
         holds(pingTimes({{0, {5}}})), {}},
        {"an Int64List for the times", Body().int32(1).int64(7).int64List({5}).int64(2).int16List({4, 6}), false,
         holds(pingTimes({{7, {}}, {2, {4, 6}}})), {}},
        {"the request id alone", Body().int32(1), false, holds(PingTimes()), {}},
        {"no request id", Body().int64(1), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int64:1]"))}},
    });
    // Two lists of one user: written in the map's order, read back each before the one before it.
    const PingTimes twoLists = pingTimes({{7, {1}}, {7, {2}}});
    const ArgList body = PingTimesResponse(1, twoLists).toArgs();
    EXPECT_EQ(body.data(), ArgList(Body().int32(1).int64(7).int16List({2}).int64(7).int16List({1})).data());
    // The original map held list 2 ahead of list 1, so this order is the reverse of what was sent.
    EXPECT_EQ(PingTimesResponse::fromArgs(body).pingTimes().userIdToRoundTripTimes().values(7),
              (QList<QList<short>>{{1}, {2}}));
}

// TcpPingResponse has no error item: its error form writes both times 0.
TEST(PingTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    const QSharedPointer<Response> tcp = message_test::errorResponseTo(NetworkMessageType::TcpPingRequest, 17, error);
    ASSERT_FALSE(tcp.isNull());
    EXPECT_EQ(tcp->type(), NetworkMessageType(NetworkMessageType::TcpPingResponse));
    // The error text is still available on the response object, although the body checked next
    // does not carry it.
    EXPECT_EQ(tcp->error().errorText(), QStringLiteral("refused"));
    EXPECT_EQ(tcp->toArgs().data(), ArgList(Body().int32(17).int64(0).int64(0)).data());
    const QSharedPointer<Response> udp = message_test::errorResponseTo(NetworkMessageType::UdpPingRequest, 17, error);
    ASSERT_FALSE(udp.isNull());
    EXPECT_EQ(udp->type(), NetworkMessageType(NetworkMessageType::UdpPingResponse));
    EXPECT_EQ(udp->toArgs().data(), ArgList(Body().int32(17).bytes(error.toByteArray())).data());
    // Neither of these requests has an error response, so the factory returns null.
    for (const auto type : {NetworkMessageType::PingScoresRequest, NetworkMessageType::PingTimesRequest})
        EXPECT_TRUE(message_test::errorResponseTo(type, 17, error).isNull());
}

TEST(PingTest, Texts)
{
    // PingScore and PingTimes name themselves after the whole "QString PingScore::toString() const".
    PingScores scores{{9, PingScore(40, 4)}};
    // User 2 gets two scores after user 9 was added. The text lists user 2 first, by key, and
    // latency 30 before 10, because the later insert leads.
    scores.insert(2, PingScore(10, 1));
    scores.insert(2, PingScore(30, 2));
    message_test::expectTexts({
        {TcpPingRequest(1, 100, 35).toString(),
         "TcpPingRequest[requestId()=1, m_clientTimestampUtcInMillis=100, m_previousRoundTripTimeInMillis=35]"},
        {TcpPingRequest().toString(), "TcpPingRequest[Null]"},
        {TcpPingResponse(2, 100, 112).toString(),
         "TcpPingResponse[m_requestId=2, " + kNoError
             + ", m_clientTimestampUtcInMillis=100, m_serverTimestampUtcInMillis=112]"},
        {PingScoresRequest(3).toString(), "PingScoresRequest[requestId()=3]"},
        {PingScoresResponse(4, scores).toString(),
         "PingScoresResponse[m_requestId=4, " + kNoError
             + ", 2=QString PingScore[m_latencyInMillis=30, m_jitterInMillis=2], "
               "2=QString PingScore[m_latencyInMillis=10, m_jitterInMillis=1], "
               "9=QString PingScore[m_latencyInMillis=40, m_jitterInMillis=4]]"},
        {PingScoresResponse().toString(), "PingScoresResponse[Null]"},
        {PingTimesRequest(6, 10).toString(), "PingTimesRequest[requestId()=6, m_maxPingTimesCount=10]"},
        {PingTimesResponse(7, pingTimes({{7, {20, 30}}, {2, {}}})).toString(),
         "PingTimesResponse[m_requestId=7, " + kNoError + ", m_pingTimes=QString PingTimes[2={}, 7={20,30}]]"},
        {UdpPingRequest(9).toString(), "UdpPingRequest[requestId()=9]"},
        {UdpPingResponse(10, ResponseError()).toString(), "UdpPingResponse[m_requestId=10, " + kNoError + "]"},
    });
}
