/*
 * Tests the messages that set a session's diagnostic switches, provoke a server crash and clear
 * the storage cache. The crash and cache requests are read leniently, so their cases look at which
 * fields keep defaults, while the settings request and the cache response refuse bodies that lack
 * a required item. The settings are a nested record with reading rules of their own, and the log
 * shows both levels. Written bodies, error responses and text forms complete the checks.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// The middle switch differs from its neighbours, so a mix-up with either of them would change the
// record.
const UserSessionDiagnosticSettings kSettings(true, false, true);

}  // namespace

TEST(DiagnosticsMessagesTest, SamplesRoundTrip)
{
    // The cache response takes two byte counts and no error, unlike the other two responses here.
    message_test::expectRoundTrips(SetUserSessionDiagnosticSettingsRequest(1, kSettings),
                                   SetUserSessionDiagnosticSettingsResponse(2, ResponseError()),
                                   SimulateServerCrashRequest(3, 1), SimulateServerCrashResponse(4, ResponseError()),
                                   ClearStorageCacheRequest(5), ClearStorageCacheResponse(6, 1000, 900));
}

// The two administrator probes read every body, and read nothing but the request id and the
// crash thread type from it.
TEST(DiagnosticsMessagesTest, ProbesReadEveryBody)
{
    // A crash thread type of 0 is a real value as well as the default, so `isCrashThreadTypeRead`
    // is needed to tell them apart: an Int8 0 gives 0 and true, whereas an absent or mistyped item
    // gives 0 and false. Numbers are not checked against a range, so -5 is kept.
    message_test::expectBodyCases<SimulateServerCrashRequest>({
        {"empty", ArgList(), false,
         [](const SimulateServerCrashRequest& m) {
             EXPECT_EQ(m.requestId(), 0);
             EXPECT_EQ(m.crashThreadType(), 0);
             EXPECT_FALSE(m.isCrashThreadTypeRead());
         },
         {}},
        {"a crash thread type of the wrong item type", Body().int32(7).string(QStringLiteral("x")), false,
         [](const SimulateServerCrashRequest& m) {
             EXPECT_EQ(m.requestId(), 7);
             EXPECT_EQ(m.crashThreadType(), 0);
             EXPECT_FALSE(m.isCrashThreadTypeRead());
         },
         {}},
        {"no crash thread type", Body().int32(7), false,
         [](const SimulateServerCrashRequest& m) {
             EXPECT_EQ(m.crashThreadType(), 0);
             EXPECT_FALSE(m.isCrashThreadTypeRead());
         },
         {}},
        {"the current thread", Body().int32(7).int8(0), false,
         [](const SimulateServerCrashRequest& m) {
             EXPECT_EQ(m.crashThreadType(), 0);
             EXPECT_TRUE(m.isCrashThreadTypeRead());
         },
         {}},
        {"a new thread", Body().int32(7).int8(1), false,
         [](const SimulateServerCrashRequest& m) {
             EXPECT_EQ(m.crashThreadType(), 1);
             EXPECT_TRUE(m.isCrashThreadTypeRead());
         },
         {}},
        {"another value", Body().int32(7).int8(-5), false,
         [](const SimulateServerCrashRequest& m) { EXPECT_EQ(m.crashThreadType(), -5); }, {}},
        {"a request id of the wrong item type", Body().int64(7).int8(1), false,
         [](const SimulateServerCrashRequest& m) {
             // Reading stops at the mistyped request id. The Int8 1 behind it is well formed, but
             // it is not used.
             EXPECT_EQ(m.requestId(), 0);
             EXPECT_EQ(m.crashThreadType(), 0);
             EXPECT_FALSE(m.isCrashThreadTypeRead());
         },
         {}},
    });
    // An empty body or a text id gives request id 0 without a log line, and the Int32 8 behind a
    // valid id is ignored.
    message_test::expectBodyCases<ClearStorageCacheRequest>({
        {"empty", ArgList(), false, [](const ClearStorageCacheRequest& m) { EXPECT_EQ(m.requestId(), 0); }, {}},
        {"a request id of the wrong item type", Body().string(QStringLiteral("7")), false,
         [](const ClearStorageCacheRequest& m) { EXPECT_EQ(m.requestId(), 0); }, {}},
        {"a request id", Body().int32(7).int32(8), false,
         [](const ClearStorageCacheRequest& m) { EXPECT_EQ(m.requestId(), 7); }, {}},
    });
}

TEST(DiagnosticsMessagesTest, Bodies)
{
    // The settings travel as a list packed into one ByteArray item. This one is built by hand with
    // two switches, because the record itself holds three.
    ArgList twoSwitches;
    twoSwitches.appendBool(true);
    twoSwitches.appendBool(true);
    // The outer message and the nested record fail separately. Two switches leave the third at
    // false; bytes that are no list give a null record inside a readable message, with one logged
    // line. Without the settings item the message itself is refused, and the record's line is
    // logged before the message's line.
    message_test::expectBodyCases<SetUserSessionDiagnosticSettingsRequest>({
        {"settings of an older client: two switches", Body().int32(5).bytes(twoSwitches.data()), false,
         [](const SetUserSessionDiagnosticSettingsRequest& m) {
             EXPECT_EQ(m.userSessionDiagnosticSettings(), UserSessionDiagnosticSettings(true, true, false));
         },
         {}},
        {"settings that are no list: the null record", Body().int32(5).bytes("\x01"), false,
         [](const SetUserSessionDiagnosticSettingsRequest& m) {
             // The request id survives damaged settings, so a caller has to test the record for
             // null in addition to the message.
             EXPECT_EQ(m.requestId(), 5);
             EXPECT_TRUE(m.userSessionDiagnosticSettings().isNull());
         },
         {QStringLiteral("\"Cannot create ArgList from QByteArray\"")}},
        {"no settings: the record's line, then the list", Body().int32(5), true, nullptr,
         {QStringLiteral("\"Cannot read bool by index 0\""), wrongArgs(QStringLiteral("ArgList[Int32:5]"))}},
    });
    // Kept in a variable because its own text is needed for the expected log line.
    const ArgList shortResponse = Body().int32(5).int64(1);
    // The two counts follow the request id directly. With one of them absent, the count that was
    // sent is dropped too and reads 0.
    message_test::expectBodyCases<ClearStorageCacheResponse>({
        {"both counts, no error item", Body().int32(5).int64(1000).int64(900), false,
         [](const ClearStorageCacheResponse& m) {
             EXPECT_EQ(m.requestId(), 5);
             EXPECT_EQ(m.ramUseInBytesBefore(), 1000);
             EXPECT_EQ(m.ramUseInBytesAfter(), 900);
         },
         {}},
        {"one count", shortResponse, true,
         [](const ClearStorageCacheResponse& m) { EXPECT_EQ(m.ramUseInBytesBefore(), 0); },
         {wrongArgs(shortResponse.toString())}},
    });
    // Pins the written side as well, since a round trip alone would also pass if writer and reader
    // changed together.
    message_test::expectWrittenBodies({
        {ClearStorageCacheResponse(3, 1000, 900).toArgs(), Body().int32(3).int64(1000).int64(900)},
        {SimulateServerCrashRequest(3, 1).toArgs(), Body().int32(3).int8(1)},
        {ClearStorageCacheRequest(3).toArgs(), Body().int32(3)},
    });
}

TEST(DiagnosticsMessagesTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    message_test::expectErrorResponses(
        error, {
                   {NetworkMessageType::SetUserSessionDiagnosticSettingsRequest, Body().int32(17).bytes(error.toByteArray())},
                   {NetworkMessageType::SimulateServerCrashRequest, Body().int32(17).bytes(error.toByteArray())},
               });
    // The cache response has no item that could carry an error, so a refused request of this type
    // gets a null pointer here.
    EXPECT_TRUE(message_test::errorResponseTo(NetworkMessageType::ClearStorageCacheRequest, 17, error).isNull());
}

TEST(DiagnosticsMessagesTest, Texts)
{
    // The expected text takes the settings from `kSettings.toString()`, so the record's own format
    // is not fixed here. The cache response prints an error with code 0 although none is sent.
    message_test::expectTexts({
        {SetUserSessionDiagnosticSettingsRequest(1, kSettings).toString(),
         "SetUserSessionDiagnosticSettingsRequest[requestId()=1, m_userSessionDiagnosticSettings=" + kSettings.toString()
             + "]"},
        {SetUserSessionDiagnosticSettingsRequest().toString(), "SetUserSessionDiagnosticSettingsRequest[Null]"},
        {SimulateServerCrashRequest(2, 1).toString(), "SimulateServerCrashRequest[requestId()=2, m_crashThreadType=1]"},
        {SimulateServerCrashResponse(2, ResponseError()).toString(),
         "SimulateServerCrashResponse[m_requestId=2, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
        {ClearStorageCacheRequest(3).toString(), "ClearStorageCacheRequest[requestId()=3]"},
        {ClearStorageCacheResponse(3, 1000, 900).toString(),
         "ClearStorageCacheResponse[m_requestId=3, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_ramUseInBytesBefore=1000, m_ramUseInBytesAfter=900]"},
        {ClearStorageCacheResponse().toString(),
         "ClearStorageCacheResponse[Null, m_ramUseInBytesBefore=0, m_ramUseInBytesAfter=0]"},
    });
}
