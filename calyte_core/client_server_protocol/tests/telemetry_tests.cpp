/*
 * Checks the telemetry messages in three forms: the argument list that toArgs() writes, the object
 * read back from such a list, and the text of toString(). The tests hand samples and tables to the
 * message_test helpers, which do the comparing. A body case pairs a hand-built list with the
 * expected null flag, an optional check of the fields and the texts that reading must report. The
 * tests share no state, so they can run in any order.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

TEST(TelemetryMessagesTest, SamplesRoundTrip)
{
    // The default snapshot and the response that carries an error are here as edge cases: neither
    // may be lost or turned into a null message on the way through the list.
    message_test::expectRoundTrips(TelemetrySnapshotsRequest(4, 10), TelemetrySnapshotsResponse(9),
                                   TelemetrySnapshotEvent(TelemetrySnapshot(12)), TelemetrySnapshotEvent(TelemetrySnapshot()),
                                   SetTelemetryEventsEnabledRequest(5, true),
                                   SetTelemetryEventsEnabledResponse(6, ResponseError(QStringLiteral("x"))));
}

TEST(TelemetryMessagesTest, Bodies)
{
    // A round trip alone would still pass if writing and reading swapped two items together. These
    // lists are built by hand, so they pin the order and item types: request 4 for 10 snapshots is
    // Int32 4, then Int32 10.
    message_test::expectWrittenBodies({
        {TelemetrySnapshotsRequest(4, 10).toArgs(), Body().int32(4).int32(10)},
        {TelemetrySnapshotsResponse(9).toArgs(), Body().int32(9)},
        {TelemetrySnapshotEvent(TelemetrySnapshot(12)).toArgs(), Body().bytes(TelemetrySnapshot(12).toByteArray())},
    });
    // Item types must match exactly. An Int64 10 is not narrowed to Int32: the whole request
    // becomes null and its count reads 0.
    message_test::expectBodyCases<TelemetrySnapshotsRequest>({
        {"a count", Body().int32(4).int32(10), false,
         [](const TelemetrySnapshotsRequest& m) {
             EXPECT_EQ(m.requestId(), 4);
             EXPECT_EQ(m.maxSnapshotsCount(), 10);
         },
         {}},
        {"a count of the wrong item type", Body().int32(4).int64(10), true,
         [](const TelemetrySnapshotsRequest& m) { EXPECT_EQ(m.maxSnapshotsCount(), 0); },
         {wrongArgs(QStringLiteral("ArgList[Int32:4, Int64:10]"))}},
    });
    message_test::expectBodyCases<TelemetrySnapshotsResponse>({
        {"the request id alone", Body().int32(9), false,
         [](const TelemetrySnapshotsResponse& m) { EXPECT_EQ(m.requestId(), 9); }, {}},
        {"no request id", ArgList(), true, nullptr, {wrongArgs(QStringLiteral("ArgList[]"))}},
    });
    // Bad content and a missing item differ. Bytes that cannot be parsed leave a non-null event
    // with the default snapshot, while an empty list gives a null event.
    message_test::expectBodyCases<TelemetrySnapshotEvent>({
        {"a snapshot", Body().bytes(TelemetrySnapshot(12).toByteArray()), false,
         [](const TelemetrySnapshotEvent& m) { EXPECT_EQ(m.telemetrySnapshot().tcpConnectionCount(), 12); }, {}},
        {"a snapshot that is no field map: the default one", Body().bytes("\x01"), false,
         [](const TelemetrySnapshotEvent& m) { EXPECT_EQ(m.telemetrySnapshot(), TelemetrySnapshot()); },
         {QStringLiteral("Wrong serializedTelemetrySnapshot format")}},
        {"no snapshot", ArgList(), true, nullptr, {wrongArgs(QStringLiteral("ArgList[]"))}},
    });
    message_test::expectBodyCases<SetTelemetryEventsEnabledRequest>({
        {"on", Body().int32(5).boolean(true), false,
         [](const SetTelemetryEventsEnabledRequest& m) { EXPECT_TRUE(m.isTelemetryEventsEnabled()); }, {}},
        {"no switch", Body().int32(5), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:5]"))}},
    });
}

TEST(TelemetryMessagesTest, NoErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    // Both request types get a null pointer here, so a caller must test the result before using
    // it.
    for (const NetworkMessageType request : {NetworkMessageType(NetworkMessageType::TelemetrySnapshotsRequest),
                                             NetworkMessageType(NetworkMessageType::SetTelemetryEventsEnabledRequest)})
        EXPECT_TRUE(message_test::errorResponseTo(request, 17, error).isNull()) << request.name().toStdString();
}

TEST(TelemetryMessagesTest, Texts)
{
    // The labels are part of the expected text, so relabelling a field fails here. The switch
    // request prints its flag but not its id 5.
    message_test::expectTexts({
        {TelemetrySnapshotsRequest(4, 10).toString(), "TelemetrySnapshotsRequest[requestId()=4, m_maxSnapshotsCount=10]"},
        {TelemetrySnapshotsResponse(9).toString(),
         "TelemetrySnapshotsResponse[m_requestId=9, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
        {TelemetrySnapshotEvent(TelemetrySnapshot(12)).toString(),
         "TelemetrySnapshotEvent[m_telemetrySnapshot=" + TelemetrySnapshot(12).toString() + "]"},
        {TelemetrySnapshotEvent().toString(), "TelemetrySnapshotEvent[Null]"},
        {SetTelemetryEventsEnabledRequest(5, true).toString(),
         "SetTelemetryEventsEnabledRequest[m_isTelemetryEventsEnabled=true]"},
        {SetTelemetryEventsEnabledRequest().toString(), "SetTelemetryEventsEnabledRequest[Null]"},
        {SetTelemetryEventsEnabledResponse(6, ResponseError()).toString(),
         "SetTelemetryEventsEnabledResponse[m_requestId=6, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
    });
}
