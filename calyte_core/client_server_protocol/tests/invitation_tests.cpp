/*
 * Checks the messages that send, accept and decline room invitations, and the events that report
 * them, through round trips, hand-built bodies, error replies and texts. Requests begin with a
 * 32-bit request id followed by 64-bit ids; events carry no request id and begin with the room.
 * Ids are logged and printed by value here.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

TEST(InvitationMessagesTest, SamplesRoundTrip)
{
    // The room -7 in the last event checks that ids keep their sign on the way through.
    message_test::expectRoundTrips(SendInviteRequest(1, 7, 9), SendInviteResponse(2, ResponseError()),
                                   InviteReceivedEvent(7, 3), AcceptInviteRequest(4, 7, 3),
                                   AcceptInviteResponse(5, ResponseError(QStringLiteral("x"))),
                                   InviteAcceptedEvent(7, 9), DeclineInviteRequest(6, 7, 3),
                                   DeclineInviteResponse(8, ResponseError()), InviteDeclinedEvent(-7, 9));
}

TEST(InvitationMessagesTest, Bodies)
{
    message_test::expectBodyCases<SendInviteRequest>({
        {"room and recipient", Body().int32(5).int64(7).int64(9), false,
         [](const SendInviteRequest& m) {
             // Room and recipient have the same item type, so swapping them would still decode.
             // Only the distinct values 7 and 9 reveal a wrong order.
             EXPECT_EQ(m.requestId(), 5);
             EXPECT_EQ(m.roomId(), 7);
             EXPECT_EQ(m.recipientUserId(), 9);
         },
         {}},
        {"no recipient", Body().int32(5).int64(7), true,
         [](const SendInviteRequest& m) {
             // The room 7 was present and readable, but a body without its recipient is rejected
             // as a whole, leaving both ids at 0.
             EXPECT_EQ(m.roomId(), 0);
             EXPECT_EQ(m.recipientUserId(), 0);
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:5, Int64:7]"))}},
    });
    // An extra item after the expected ones is ignored without a log line, whereas a 32-bit sender
    // is rejected even though its value would fit.
    message_test::expectBodyCases<InviteReceivedEvent>({
        {"room and sender, a stray item", Body().int64(7).int64(3).int32(1), false,
         [](const InviteReceivedEvent& m) {
             EXPECT_EQ(m.roomId(), 7);
             EXPECT_EQ(m.senderUserId(), 3);
         },
         {}},
        {"a sender of the wrong item type", Body().int64(7).int32(9), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int64:7, Int32:9]"))}},
    });
    // In the second case the room lands in the place of the request id, where a 64-bit item is not
    // accepted.
    message_test::expectBodyCases<DeclineInviteRequest>({
        {"room and sender", Body().int32(5).int64(7).int64(3), false,
         [](const DeclineInviteRequest& m) { EXPECT_EQ(m.senderUserId(), 3); }, {}},
        {"no request id", Body().int64(7).int64(3), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int64:7, Int64:3]"))}},
    });
}

TEST(InvitationMessagesTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    // All three replies have the same two items, the id 17 taken from the request and the
    // serialized error, so the refusal text reaches the other side.
    message_test::expectErrorResponses(error, {
                                                  {NetworkMessageType::SendInviteRequest, Body().int32(17).bytes(error.toByteArray())},
                                                  {NetworkMessageType::AcceptInviteRequest, Body().int32(17).bytes(error.toByteArray())},
                                                  {NetworkMessageType::DeclineInviteRequest, Body().int32(17).bytes(error.toByteArray())},
                                              });
}

TEST(InvitationMessagesTest, Texts)
{
    // Requests print their id through requestId(), responses print m_requestId and the error even
    // when there is none, and events start directly with the room. A null message of these types
    // prints only Null.
    message_test::expectTexts({
        {SendInviteRequest(1, 7, 9).toString(), "SendInviteRequest[requestId()=1, m_roomId=7, m_recipientUserId=9]"},
        {SendInviteRequest().toString(), "SendInviteRequest[Null]"},
        {AcceptInviteRequest(2, 7, 3).toString(), "AcceptInviteRequest[requestId()=2, m_roomId=7, m_senderUserId=3]"},
        {DeclineInviteRequest(3, 7, 3).toString(), "DeclineInviteRequest[requestId()=3, m_roomId=7, m_senderUserId=3]"},
        {InviteReceivedEvent(7, 3).toString(), "InviteReceivedEvent[m_roomId=7, m_senderUserId=3]"},
        {InviteAcceptedEvent(7, 9).toString(), "InviteAcceptedEvent[m_roomId=7, m_recipientUserId=9]"},
        {InviteDeclinedEvent().toString(), "InviteDeclinedEvent[Null]"},
        {SendInviteResponse(4, ResponseError()).toString(),
         "SendInviteResponse[m_requestId=4, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
        {DeclineInviteResponse().toString(), "DeclineInviteResponse[Null]"},
    });
}
