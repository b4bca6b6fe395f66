/*
 * Covers the messages that start, cancel, accept and end calls, and the events that tell others
 * about it. Bodies are built item by item and read back, with attention to two conversions: lists
 * of callees become sorted sets, and numbers for an end reason become a known enumeration value.
 * The remaining tests fix the reason numbers, which refused request has its own response, and the
 * text forms.
 */
#include "EnumerationChecks.h"
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

TEST(CallTest, SamplesRoundTrip)
{
    // The set given as 9, 4 is held in sorted order, so the round trip compares sets and does not
    // depend on the order in which callees were listed.
    message_test::expectRoundTrips(
        StartOutgoingDialingRequest(1, 5, FlatSet<qint64>{9, 4}), StartOutgoingDialingResponse(2, ResponseError()),
        EndCallRequest(3, 5, 42, CallEndReason::HungUp),
        EndCallResponse(4, ResponseError(QStringLiteral("refused"))), AcceptIncomingCallRequest(5, 5, 42),
        AcceptIncomingCallResponse(6, ResponseError()), IncomingDialingStartedEvent(5, 42),
        CallAcceptedEvent(5, 9, 42), CallEndedEvent(5, 9, CallEndReason::CalleeIsBusy, 42),
        CancelOutgoingDialingRequest(7, 5, FlatSet<qint64>{9}), CancelOutgoingDialingResponse(8, ResponseError()));
}

TEST(CallTest, CalleeSetsAreSortedWithoutRepeats)
{
    // A generic lambda, because the start and cancel requests are unrelated arguments to it but
    // offer the same accessors and the same body layout.
    const auto sortedSet = [](const auto& m) {
        EXPECT_EQ(m.roomId(), 5);
        EXPECT_EQ(m.calleeUserIds().toList(), (QList<qint64>{4, 9}));
        // Writing the message again gives the normalised list: 9, 4, 9 was read, and 4, 9 is
        // written. A body that is read and written back may therefore differ from the one
        // received.
        EXPECT_EQ(m.toArgs().data(), ArgList(Body().int32(1).int64(5).int64List({4, 9})).data());
    };
    // The callee list is a required item. Leaving it out refuses the body and does not count as an
    // empty set.
    message_test::expectBodyCases<StartOutgoingDialingRequest>({
        {"9, 4, 9", Body().int32(1).int64(5).int64List({9, 4, 9}), false, sortedSet, {}},
        {"no callees", Body().int32(1).int64(5), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:5]"))}},
    });
    message_test::expectBodyCases<CancelOutgoingDialingRequest>({
        {"9, 4, 9", Body().int32(1).int64(5).int64List({9, 4, 9}), false, sortedSet, {}},
    });
}

// An unknown reason never makes the message unreadable.
TEST(CallTest, ReasonsOutsideTheEnumerationReadAsUnknown)
{
    // The three numbers stand for the three ways to miss the enumeration: 2 is a gap between known
    // values, 8 lies past the last one, and -1 is negative.
    for (const qint8 reason : {qint8(2), qint8(8), qint8(-1)}) {
        SCOPED_TRACE(int(reason));
        // A qint8 promotes to int here, so the expected line holds digits and not a character.
        const QStringList log{QStringLiteral("Unexpected value: %1").arg(reason)};
        message_test::expectBodyCases<EndCallRequest>({
            {"end call", Body().int32(1).int64(5).int64(42).int8(reason), false,
             [](const EndCallRequest& m) {
                 EXPECT_EQ(m.callerUserId(), 42);
                 EXPECT_EQ(m.callEndReason(), CallEndReason::Unknown);
             },
             log},
        });
        // The reason comes before the caller id in this event but last in the end request. The
        // caller id must still be read after an unknown reason.
        message_test::expectBodyCases<CallEndedEvent>({
            {"call ended", Body().int64(5).int64(9).int8(reason).int64(42), false,
             [](const CallEndedEvent& m) {
                 EXPECT_EQ(m.callEnderUserId(), 9);
                 EXPECT_EQ(m.callEndReason(), CallEndReason::Unknown);
                 EXPECT_EQ(m.callerUserId(), 42);
             },
             log},
        });
    }
}

TEST(CallTest, Bodies)
{
    // CalleeIsWrongError is written as Int8 7, in third place, between the id of the user who
    // ended the call and the caller id.
    EXPECT_EQ(CallEndedEvent(5, 9, CallEndReason::CalleeIsWrongError, 42).toArgs().data(),
              ArgList(Body().int64(5).int64(9).int8(7).int64(42)).data());
    // With the caller id absent, all four fields stay at their defaults, including the three whose
    // items were present: reason 4 reads as Unknown, not as HungUp. A surplus item at the end does
    // no harm.
    message_test::expectBodyCases<CallEndedEvent>({
        {"no caller", Body().int64(5).int64(9).int8(4), true,
         [](const CallEndedEvent& m) {
             EXPECT_EQ(m.roomId(), 0);
             EXPECT_EQ(m.callEnderUserId(), 0);
             EXPECT_EQ(m.callEndReason(), CallEndReason::Unknown);
             EXPECT_EQ(m.callerUserId(), 0);
         },
         {wrongArgs(QStringLiteral("ArgList[Int64:5, Int64:9, Int8:4]"))}},
        {"a stray item", Body().int64(5).int64(9).int8(4).int64(42).int32(1), false,
         [](const CallEndedEvent& m) { EXPECT_EQ(m.callEndReason(), CallEndReason::HungUp); }, {}},
    });
    // An unknown number is tolerated, but a wrong item type is not: 4 is a known reason, yet as an
    // Int32 it refuses the body.
    message_test::expectBodyCases<EndCallRequest>({
        {"a reason of the wrong item type", Body().int32(1).int64(5).int64(42).int32(4), true,
         [](const EndCallRequest& m) { EXPECT_EQ(m.callEndReason(), CallEndReason::Unknown); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:5, Int64:42, Int32:4]"))}},
    });
    // The items are room, callee and caller, all Int64. Nothing but the count can reveal an absent
    // one, so a swap of two ids would go unnoticed by the reader.
    message_test::expectBodyCases<CallAcceptedEvent>({
        {"no caller", Body().int64(5).int64(9), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int64:5, Int64:9]"))}},
    });
}

// A table row holds the number read, the resulting value, its name and whether a line is logged.
// Unknown is a regular member with the number 0 as well as the fallback, so 0 is read silently
// while 2, 8 and -1 give the same value with a log line.
TEST(CallTest, CallEndReason)
{
    test_support::checkEnumerationFromInt<CallEndReason>(
        {
            {0, 0, "Unknown", false},
            {1, 1, "DialingCanceledByCaller", false},
            {3, 3, "DialingDeclinedByCallee", false},
            {4, 4, "HungUp", false},
            {5, 5, "CalleeIsBusy", false},
            {6, 6, "CalleeIsNotLoggedInError", false},
            {7, 7, "CalleeIsWrongError", false},
            {2, 0, "Unknown", true},
            {8, 0, "Unknown", true},
            {-1, 0, "Unknown", true},
        },
        QStringLiteral("Unexpected value: %1"));
    test_support::checkEnumerationNameOutsideTable<CallEndReason>(2, QStringLiteral("Unexpected m_value: 2"));
    // The list goes from 1 straight to 3. Code that walks the reasons must use these values and
    // not count from 0 to 7.
    EXPECT_EQ(test_support::enumerationValues<CallEndReason>(), (QList<int>{0, 1, 3, 4, 5, 6, 7}));
}

// Only a refused EndCallRequest is answered with its own response; the dialing and accepting
// requests get a ServerErrorEvent instead.
TEST(CallTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    const QSharedPointer<Response> response =
        message_test::errorResponseTo(NetworkMessageType::EndCallRequest, 17, error);
    // Must stop the test on null, since the next lines dereference the pointer.
    ASSERT_FALSE(response.isNull());
    EXPECT_EQ(response->type(), NetworkMessageType(NetworkMessageType::EndCallResponse));
    // The response repeats the id of the refused request, 17, so that the sender can match the
    // two, and carries the error as a packed ByteArray.
    EXPECT_EQ(response->toArgs().data(), ArgList(Body().int32(17).bytes(error.toByteArray())).data());
    for (const auto type : {NetworkMessageType::StartOutgoingDialingRequest, NetworkMessageType::CancelOutgoingDialingRequest,
                            NetworkMessageType::AcceptIncomingCallRequest}) {
        SCOPED_TRACE(NetworkMessageType(type).name().toStdString());
        EXPECT_TRUE(message_test::errorResponseTo(type, 17, error).isNull());
    }
}

TEST(CallTest, Texts)
{
    // Null messages differ in their text: the end request prints its default fields after Null,
    // while the dialing request and the ended event print Null alone. Callee sets print in sorted
    // order without spaces, so 9, 4 appears as {4,9}.
    message_test::expectTexts({
        {StartOutgoingDialingRequest(1, 5, FlatSet<qint64>{9, 4}).toString(),
         "StartOutgoingDialingRequest[requestId()=1, m_roomId=5, m_calleeUserIds={4,9}]"},
        {StartOutgoingDialingRequest().toString(), "StartOutgoingDialingRequest[Null]"},
        {CancelOutgoingDialingRequest(2, 5, FlatSet<qint64>()).toString(),
         "CancelOutgoingDialingRequest[requestId()=2, m_roomId=5, m_calleeUserIds={}]"},
        {EndCallRequest(3, 5, 42, CallEndReason::DialingDeclinedByCallee).toString(),
         "EndCallRequest[m_requestId=3, m_roomId=5, m_callerUserId=42, m_callEndReason.name()=DialingDeclinedByCallee]"},
        {EndCallRequest().toString(), "EndCallRequest[Null, m_roomId=0, m_callerUserId=0, m_callEndReason.name()=Unknown]"},
        {AcceptIncomingCallRequest(4, 5, 42).toString(), "AcceptIncomingCallRequest[m_requestId=4, m_roomId=5, m_callerUserId=42]"},
        {EndCallResponse(5, ResponseError()).toString(),
         "EndCallResponse[m_requestId=5, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
        {AcceptIncomingCallResponse().toString(), "AcceptIncomingCallResponse[Null]"},
        {IncomingDialingStartedEvent(5, 42).toString(), "IncomingDialingStartedEvent[m_roomId=5, m_callerUserId=42]"},
        {CallAcceptedEvent(5, 9, 42).toString(), "CallAcceptedEvent[m_roomId=5, m_calleeUserId=9, m_callerUserId=42]"},
        {CallEndedEvent(5, 42, CallEndReason::DialingCanceledByCaller, 42).toString(),
         "CallEndedEvent[m_roomId=5, m_callEnderUserId=42, m_callEndReason.name()=DialingCanceledByCaller, m_callerUserId=42]"},
        {CallEndedEvent().toString(), "CallEndedEvent[Null]"},
    });
}
