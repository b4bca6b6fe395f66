/*
 * Checks the messages for server health and crash reports: their round trips, the bodies they
 * accept or refuse, their error responses and their texts. Bodies are put together item by item
 * with Body and handed to expectBodyCases. Each case there gives a name, the body, whether
 * decoding must fail, an optional check of the decoded message and the log messages expected. The
 * health record travels inside the body as one byte array, so it can be malformed while the items
 * around it are correct.
 */
#include "MessageRoundTrip.h"
#include "ServerHealthSerializer.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// Distinct values, so that a shifted field shows.
const CalyteServerHealth kHealth(1, 2, 3, 4, 5, 6, 7, 8, 9, 10.5, 11.5, 12.5, 13, 14, 15, 16);
// Deliberately not in alphabetical order: if the list were sorted on the way, comparing it with
// kReports would fail.
const QList<QString> kReports{QStringLiteral("File: /crash/b.txt\r\n\r\nb"), QStringLiteral("File: /crash/a.txt\r\n\r\na")};

// Request id, health, version and the two protocol versions: the items every health body needs.
Body healthHead(const QByteArray& health = ServerHealthSerializer::toByteArray(kHealth))
{
    Body body;
    body.int32(1).bytes(health).string(QStringLiteral("1.2.3")).int16(21).int16(21);
    return body;
}

// For bodies that end before the counts or have an incomplete set of them. The head must still be
// read in full, and the uptime and both counts must be 0.
void expectNoCounts(const ServerHealthResponse& m)
{
    EXPECT_EQ(m.calyteServerVersion(), QStringLiteral("1.2.3"));
    EXPECT_EQ(m.calyteServerHealth().toString(), kHealth.toString());
    EXPECT_EQ(m.calyteServerHealth().freeDiskSpaceInBytes(), 4);
    EXPECT_EQ(m.calyteServerUptimeInMillis(), 0);
    EXPECT_EQ(m.numberOfTcpConnections(), 0);
    EXPECT_EQ(m.numberOfUserSessions(), 0);
}

// A refused body must leave nothing behind, not even the items that came before the bad one. With
// a wrong uptime type, for example, the health and version are well formed and yet must not appear
// in the message.
void expectNullResponse(const ServerHealthResponse& m)
{
    EXPECT_TRUE(m.calyteServerHealth().isNull());
    EXPECT_EQ(m.calyteServerVersion(), QString());
    EXPECT_EQ(m.calyteServerMinProtocolVersion(), 0);
    EXPECT_EQ(m.calyteServerMaxProtocolVersion(), 0);
    EXPECT_EQ(m.calyteServerUptimeInMillis(), 0);
    EXPECT_EQ(m.numberOfTcpConnections(), 0);
    EXPECT_EQ(m.numberOfUserSessions(), 0);
}

}  // namespace

TEST(ServerHealthMessagesTest, SamplesRoundTrip)
{
    message_test::expectRoundTrips(ServerHealthRequest(1),
                                   ServerHealthResponse(2, kHealth, QStringLiteral("1.2.3"), 21, 21, 5000, 3, 2),
                                   ServerCrashReportsRequest(3, 10), ServerCrashReportsResponse(4, kReports),
                                   ServerCrashReportsResponse(5, {}), DeleteServerCrashReportsRequest(6),
                                   DeleteServerCrashReportsResponse(7, ResponseError()));
}

TEST(ServerHealthMessagesTest, HealthBodies)
{
    // Eight items, so the count is right, but the sixth must be an Int64 and is an Int32 here.
    const ArgList shiftedCounts = healthHead().int32(5000).int32(3).int32(2);
    const ArgList noMaxVersion = Body().int32(1).bytes(ServerHealthSerializer::toByteArray(kHealth)).string("v").int16(21);
    ArgList notHealth;
    // A valid argument list with a single element, while a health record needs at least fifteen.
    // The outer body is well formed and only the nested record fails.
    notHealth.appendInt64(1);
    // The uptime and the two counts are taken together or not at all: five items give zeros, and
    // so do seven, whose Int32 and string are not even checked for type. With eight items the last
    // three must have the right types. Fewer than five are refused. Empty health bytes are refused
    // as well, although the media tests read them as a null record.
    message_test::expectBodyCases<ServerHealthResponse>({
        {"five items: no uptime and no counts", healthHead(), false,
         [](const ServerHealthResponse& m) {
             EXPECT_EQ(m.requestId(), 1);
             EXPECT_EQ(m.calyteServerMinProtocolVersion(), 21);
             EXPECT_EQ(m.calyteServerMaxProtocolVersion(), 21);
             expectNoCounts(m);
         },
         {}},
        {"seven items: the sixth and seventh ignored", healthHead().int32(9).string(QStringLiteral("x")), false,
         expectNoCounts, {}},
        {"eight items", healthHead().int64(5000).int32(3).int32(2), false,
         [](const ServerHealthResponse& m) {
             // Three different values, so an exchange of the two connection and session counts
             // would show.
             EXPECT_EQ(m.calyteServerUptimeInMillis(), 5000);
             EXPECT_EQ(m.numberOfTcpConnections(), 3);
             EXPECT_EQ(m.numberOfUserSessions(), 2);
         },
         {}},
        {"eight items, the uptime an Int32", shiftedCounts, true, expectNullResponse, {wrongArgs(shiftedCounts.toString())}},
        {"four items", noMaxVersion, true, expectNullResponse, {wrongArgs(noMaxVersion.toString())}},
        {"an empty health record", healthHead(QByteArray()).int64(5000).int32(3).int32(2), true, expectNullResponse,
         {QStringLiteral("Cannot create ChatServerHealth from QByteArray")}},
        {"a health record that does not decode", healthHead(notHealth.data()), true, expectNullResponse,
         {QStringLiteral("Cannot create ChatServerHealth from QByteArray")}},
    });
}

TEST(ServerHealthMessagesTest, CrashReportBodies)
{
    // The limit has no default: a body with only the request id is refused. A nullptr check means
    // that the case looks at nothing beyond the failure and the log.
    message_test::expectBodyCases<ServerCrashReportsRequest>({
        {"a limit", Body().int32(3).int32(10), false,
         [](const ServerCrashReportsRequest& m) { EXPECT_EQ(m.limit(), 10); }, {}},
        {"no limit", Body().int32(3), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:3]"))}},
    });
    // A lone string is not taken as a list with one report.
    const ArgList oneString = Body().int32(4).string(QStringLiteral("r"));
    message_test::expectBodyCases<ServerCrashReportsResponse>({
        {"two reports, no error item", Body().int32(4).stringList(kReports), false,
         [](const ServerCrashReportsResponse& m) { EXPECT_EQ(m.crashReports(), kReports); }, {}},
        {"a string for the list", oneString, true, nullptr, {wrongArgs(oneString.toString())}},
        {"no list", Body().int32(4), true,
         [](const ServerCrashReportsResponse& m) { EXPECT_TRUE(m.crashReports().isEmpty()); },
         {wrongArgs(QStringLiteral("ArgList[Int32:4]"))}},
    });
    EXPECT_EQ(ServerCrashReportsResponse::crashReportItem(QStringLiteral("/var/crash/r1.txt"), "abc"),
              QStringLiteral("File: /var/crash/r1.txt\r\n\r\nabc"));
    // The content bytes are read as UTF-8: C3 A9 becomes the single character U+00E9. The line
    // break at the end is kept, not trimmed.
    EXPECT_EQ(ServerCrashReportsResponse::crashReportItem(QStringLiteral("/c"), "\xc3\xa9\r\n"),
              QStringLiteral("File: /c\r\n\r\n\u00e9\r\n"));
}

TEST(ServerHealthMessagesTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    // Of the three requests, only the delete request is answered with an error. Its body is the
    // request id, 17, followed by the encoded error as bytes.
    message_test::expectErrorResponses(
        error, {{NetworkMessageType::DeleteServerCrashReportsRequest, Body().int32(17).bytes(error.toByteArray())}});
    // No error response can be made for these two, so the result is null. Their response bodies
    // above likewise have no item for an error.
    EXPECT_TRUE(message_test::errorResponseTo(NetworkMessageType::ServerHealthRequest, 17, error).isNull());
    EXPECT_TRUE(message_test::errorResponseTo(NetworkMessageType::ServerCrashReportsRequest, 17, error).isNull());
}

TEST(ServerHealthMessagesTest, Texts)
{
    const QString noError = QStringLiteral("m_error=ResponseError[m_errorCode=0, m_errorText=]");
    // The texts are compared whole, so a renamed field or a changed order fails here. The crash
    // report text gives the size of the list and not the reports, and it shows the error twice, as
    // m_error and as error(). A null health response still lists its fields, whereas a null health
    // request prints only Null.
    message_test::expectTexts({
        {ServerHealthRequest(1).toString(), "ServerHealthRequest[requestId()=1]"},
        {ServerHealthRequest().toString(), "ServerHealthRequest[Null]"},
        {ServerHealthResponse(2, kHealth, QStringLiteral("1.2.3"), 21, 21, 5000, 3, 2).toString(),
         "ServerHealthResponse[m_requestId=2, " + noError + ", m_calyteServerHealth=" + kHealth.toString()
             + ", m_calyteServerVersion=1.2.3, m_calyteServerMinProtocolVersion=21, m_calyteServerMaxProtocolVersion=21, "
               "m_calyteServerUptimeInMillis=5000, m_numberOfTcpConnections=3, m_numberOfUserSessions=2]"},
        {ServerHealthResponse().toString(),
         "ServerHealthResponse[Null, m_calyteServerHealth=CalyteServerHealth[Null], m_calyteServerVersion=, "
         "m_calyteServerMinProtocolVersion=0, m_calyteServerMaxProtocolVersion=0, m_calyteServerUptimeInMillis=0, "
         "m_numberOfTcpConnections=0, m_numberOfUserSessions=0]"},
        {ServerCrashReportsRequest(3, 10).toString(), "ServerCrashReportsRequest[requestId()=3, m_limit=10]"},
        {ServerCrashReportsResponse(4, kReports).toString(),
         "ServerCrashReportsResponse[m_requestId=4, " + noError
             + ", error()=ResponseError[m_errorCode=0, m_errorText=], m_crashReports.size()=2]"},
        {DeleteServerCrashReportsRequest(5).toString(), "DeleteServerCrashReportsRequest[requestId()=5]"},
        {DeleteServerCrashReportsResponse(6, ResponseError()).toString(), "DeleteServerCrashReportsResponse[m_requestId=6, " + noError + "]"},
    });
}
