/*
 * Pins the wire form, error handling and text output of the nudge request, response and event.
 * Body cases feed hand-built argument lists to the reader; each gives a label, the list, whether
 * the body counts as bad, an optional check on the message read, and the log lines expected. A
 * body of the wrong shape reads as a message with default fields and logs the whole list it was
 * given.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

TEST(NudgeTest, SamplesRoundTrip)
{
    message_test::expectRoundTrips(SendNudgeRequest(1, 5, FlatSet<qint64>{7, 3}), SendNudgeRequest(2, 5, {}),
                                   SendNudgeResponse(3, ResponseError()), NudgeEvent(5, 9));
}

TEST(NudgeTest, Bodies)
{
    message_test::expectBodyCases<SendNudgeRequest>({
        {"7, 3, 7", Body().int32(1).int64(5).int64List({7, 3, 7}), false,
         [](const SendNudgeRequest& m) {
             EXPECT_EQ(m.roomId(), 5);
             // The ids form a set, so 7, 3, 7 on the wire comes back as 3, 7: sorted, with the
             // duplicate dropped.
             EXPECT_EQ(m.userIds().toList(), (QList<qint64>{3, 7}));
         },
         {}},
        {"an empty set", Body().int32(1).int64(5).int64List({}), false,
         [](const SendNudgeRequest& m) { EXPECT_TRUE(m.userIds().isEmpty()); }, {}},
        {"an Int64 for the set", Body().int32(1).int64(5).int64(7), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:5, Int64:7]"))}},
    });
    message_test::expectBodyCases<NudgeEvent>({
        {"one Int64", Body().int64(5), true,
         [](const NudgeEvent& m) {
             // The lone 5 has the right type for a first id, yet it is not kept: a body with an
             // item missing leaves both ids 0.
             EXPECT_EQ(m.roomId(), 0);
             EXPECT_EQ(m.senderUserId(), 0);
         },
         {wrongArgs(QStringLiteral("ArgList[Int64:5]"))}},
    });
}

TEST(NudgeTest, RefusalIsAnsweredWithTheResponse)
{
    const ResponseError error(QStringLiteral("No permission"));
    const QSharedPointer<Response> refusal = message_test::errorResponseTo(NetworkMessageType::SendNudgeRequest, 17, error);
    ASSERT_FALSE(refusal.isNull());
    EXPECT_EQ(refusal->type(), NetworkMessageType(NetworkMessageType::SendNudgeResponse));
    // The body is the id of the refused request, 17, followed by the serialized error.
    EXPECT_EQ(refusal->toArgs().data(), ArgList(Body().int32(17).bytes(error.toByteArray())).data());
}

TEST(NudgeTest, Texts)
{
    message_test::expectTexts({
        {SendNudgeRequest(1, 5, FlatSet<qint64>{7, 3}).toString(), "SendNudgeRequest[requestId()=1, m_roomId=5, m_userIds={3,7}]"},
        {SendNudgeResponse(3, ResponseError()).toString(),
         "SendNudgeResponse[m_requestId=3, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
        {NudgeEvent(5, 9).toString(), "NudgeEvent[m_roomId=5, m_senderUserId=9]"},
        {NudgeEvent().toString(), "NudgeEvent[Null]"},
    });
}
