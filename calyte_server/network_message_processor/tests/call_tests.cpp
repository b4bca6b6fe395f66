/*
 * Sends call requests from several connections and checks which connections receive the resulting
 * events, in what order and with which user ids. Dialing is examined most closely: connected
 * sessions ring, away sessions are handed to the push recorder, and callees that cannot be reached
 * are reported to the caller before the response. Accepting, cancelling and ending are checked by
 * the number of events per connection. The last test covers refusals for users outside the room.
 */
#include "RelayFixture.h"

#include "LogCapture.h"
#include "NetworkMessageClasses.h"
#include "UserSession.h"

#include <gtest/gtest.h>

using namespace client_server_protocol;
using test_support::LogCapture;

namespace {

// The two fields of a CallEndedEvent that vary between the dialing cases, made comparable so that
// a whole list can be checked at once, order included.
struct EndedEntry
{
    qint64 enderUserId;
    CallEndReason::Value reason;
    bool operator==(const EndedEntry& other) const
    {
        return enderUserId == other.enderUserId && reason == other.reason;
    }
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside EndedEntry.
// Without it a failed comparison would print raw bytes.
void PrintTo(const EndedEntry& entry, std::ostream* out)
{
    *out << "{" << entry.enderUserId << ", " << int(entry.reason) << "}";
}

// Room 10 holds users 1, 3, 5 (test data), 6 and 7; 4 is in no room.
class CallTest : public RelayFixture
{
protected:
    // The base class goes first, as it prepares what the calls below use. The users must exist
    // before their relations to the room, and the server starts last, with all of it in place.
    void SetUp() override
    {
        RelayFixture::SetUp();
        storeUsers({6, 7});
        storeRelation(6, 10);
        storeRelation(7, 10);
        startServer();
    }
};

TEST_F(CallTest, DialingRingsConnectedSessionsPushesAwayOnesAndReportsTheCalleesThatCannotRing)
{
    const Client caller = connectClient(3);
    const Client callerOther = connectClient(3);
    const Client callee1 = connectClient(5);
    const Client callee2 = connectClient(5, ClientType::Android);
    // User 5 now has two connected sessions and a third that can be reached by push alone.
    addAwaySession(5, ClientType::iOS, QStringLiteral("device"), QStringLiteral("voip"));
    // User 7's phone is away and has no VoIP token; user 6 is not logged in at all.
    addAwaySession(7, ClientType::iOS, QStringLiteral("device"), QString());

    struct DialCase
    {
        const char* name;
        FlatSet<qint64> callees;
        // The reports expected at the caller, in the order they should arrive.
        QList<EndedEntry> ended;
        // The count for one connection; both of user 5's connections must reach it.
        int ringsPerCalleeClient;
        int voIpPushes;
        bool noVoIpTokenLogged;
    };
    // In the last case 3 is the caller, 4 and 99 are not in the room, and 6 has no session, which
    // gives four reports in two ascending groups. User 5 still rings twice and gets one push, so
    // wrong callees do not stop the others. User 7 is not reported to the caller: an away session
    // counts as logged in, and the missing token only leaves a line in the log.
    const QList<DialCase> cases = {
        {"the caller himself", {3}, {{3, CallEndReason::CalleeIsWrongError}}, 0, 0, false},
        {"a non-member", {4}, {{4, CallEndReason::CalleeIsWrongError}}, 0, 0, false},
        {"a member without session", {6}, {{6, CallEndReason::CalleeIsNotLoggedInError}}, 0, 0, false},
        {"two connected sessions and an away one", {5}, {}, 1, 1, false},
        {"an away session without VoIP token", {7}, {}, 0, 0, true},
        {"nobody", {}, {}, 0, 0, false},
        {"wrong callees first, each group ascending",
         {3, 4, 5, 6, 7, 99},
         {{3, CallEndReason::CalleeIsWrongError},
          {4, CallEndReason::CalleeIsWrongError},
          {99, CallEndReason::CalleeIsWrongError},
          {6, CallEndReason::CalleeIsNotLoggedInError}},
         1, 1, true},
    };
    for (const DialCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The clients and the recorder keep their contents from case to case, so the counts are
        // taken as differences from here.
        const qsizetype callerBefore = caller.client->messages().size();
        const int pushesBefore = int(pushRecorder()->handOvers().size());
        const int ringsBefore = countOf(callee1, NetworkMessageType::IncomingDialingStartedEvent);
        // Made anew in each case, so a line logged by an earlier one cannot satisfy the check at
        // the end.
        LogCapture log;
        sendAndSettle(caller, StartOutgoingDialingRequest(Request::nextRequestId(), 10, c.callees));

        // What the caller got, in order, up to the answer: the reports, then the response.
        QList<EndedEntry> ended;
        bool answered = false;
        for (qsizetype i = callerBefore; i < caller.client->messages().size(); ++i) {
            const auto& message = caller.client->messages().at(i);
            if (message->type() == NetworkMessageType::CallEndedEvent) {
                // A client may take the response as the end of the reports, so none may follow it.
                EXPECT_FALSE(answered) << "an event after the response";
                const auto event = message.staticCast<CallEndedEvent>();
                EXPECT_EQ(event->roomId(), 10);
                EXPECT_EQ(event->callerUserId(), 3);
                ended.append({event->callEnderUserId(), CallEndReason::Value(event->callEndReason().value())});
            } else if (message->type() == NetworkMessageType::StartOutgoingDialingResponse) {
                EXPECT_FALSE(answered);
                answered = true;
                EXPECT_FALSE(message.staticCast<StartOutgoingDialingResponse>()->error().hasError());
            }
            EXPECT_NE(message->type(), NetworkMessageType::IncomingDialingStartedEvent);
        }
        EXPECT_TRUE(answered);
        EXPECT_EQ(ended, c.ended);

        EXPECT_EQ(countOf(callee1, NetworkMessageType::IncomingDialingStartedEvent) - ringsBefore,
                  c.ringsPerCalleeClient);
        // Totals are enough here, because both connections started at zero and should have grown
        // alike in each case so far.
        EXPECT_EQ(countOf(callee2, NetworkMessageType::IncomingDialingStartedEvent),
                  countOf(callee1, NetworkMessageType::IncomingDialingStartedEvent));
        EXPECT_EQ(countOf(callerOther, NetworkMessageType::IncomingDialingStartedEvent), 0);
        // The reports go to the connection that dialed, not to the caller's other one.
        EXPECT_EQ(countOf(callerOther, NetworkMessageType::CallEndedEvent), 0);

        const auto& handOvers = pushRecorder()->handOvers();
        // Stops the test on a wrong count, before the loop looks at entries that do not belong to
        // this case.
        ASSERT_EQ(handOvers.size() - pushesBefore, c.voIpPushes);
        for (qsizetype i = pushesBefore; i < handOvers.size(); ++i) {
            // The one push expected is for user 5's away iOS session; the connected Android
            // session rings instead and must not appear here.
            EXPECT_EQ(handOvers[i].type, PushPayloadType::VoIp);
            EXPECT_EQ(handOvers[i].userId, 5);
            EXPECT_EQ(handOvers[i].clientType, ClientType::iOS);
            EXPECT_EQ(handOvers[i].roomId, 10);
            EXPECT_EQ(handOvers[i].senderUserId, 3);
        }
        EXPECT_EQ(log.contains(QtCriticalMsg, QStringLiteral("voIpDeviceToken is empty")), c.noVoIpTokenLogged);
    }
    const auto ring = messagesOf<IncomingDialingStartedEvent>(callee2);
    ASSERT_FALSE(ring.isEmpty());
    EXPECT_EQ(ring.first()->roomId(), 10);
    EXPECT_EQ(ring.first()->callerUserId(), 3);
}

TEST_F(CallTest, AcceptCancelAndEndReachTheirConnections)
{
    const Client caller1 = connectClient(3);
    const Client caller2 = connectClient(3);
    const Client callee1 = connectClient(5);
    const Client callee2 = connectClient(5);
    const Client callee3 = connectClient(5);
    const Client admin = connectClient(1);
    const Client outsider = connectClient(4);
    // The expected counts below are listed in this order.
    const QList<Client> clients = {caller1, caller2, callee1, callee2, callee3, admin, outsider};

    // Accepting tells both of the caller's connections and the callee's other two devices, which
    // can then stop ringing. The accepting device gets no event, and neither does the
    // administrator, although user 1 is in the room.
    expectCases(clients,
                {
                    {"accepted on the callee's second device",
                     [&] { callee2.client->send(AcceptIncomingCallRequest(Request::nextRequestId(), 10, 3)); },
                     NetworkMessageType::CallAcceptedEvent,
                     {1, 1, 1, 0, 1, 0, 0}},
                    {"cancelled towards a member and a non-member",
                     [&] {
                         // Cancelling reaches the named callees on all their connections, even
                         // user 4, who is not in the room. The caller's connections and the
                         // administrator get nothing.
                         caller1.client->send(CancelOutgoingDialingRequest(Request::nextRequestId(), 10, {4, 5}));
                     },
                     NetworkMessageType::CallEndedEvent,
                     {0, 0, 1, 1, 1, 0, 1}},
                    {"ended",
                     [&] {
                         // Ending goes to the whole room, the requesting connection included, and
                         // leaves out user 4.
                         caller1.client->send(EndCallRequest(Request::nextRequestId(), 10, 3, CallEndReason::HungUp));
                     },
                     NetworkMessageType::CallEndedEvent,
                     {1, 1, 1, 1, 1, 1, 0}},
                });

    const auto accepted = messagesOf<CallAcceptedEvent>(caller1);
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted[0]->roomId(), 10);
    EXPECT_EQ(accepted[0]->calleeUserId(), 5);
    EXPECT_EQ(accepted[0]->callerUserId(), 3);
    const auto cancelled = messagesOf<CallEndedEvent>(outsider);
    // The outsider's single ended event comes from the cancelling, and the administrator's below
    // from the ending, so each can be checked without searching.
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_EQ(cancelled[0]->callEnderUserId(), 3);
    EXPECT_EQ(cancelled[0]->callEndReason(), CallEndReason::DialingCanceledByCaller);
    EXPECT_EQ(cancelled[0]->callerUserId(), 3);
    const auto ended = messagesOf<CallEndedEvent>(admin);
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended[0]->callEnderUserId(), 3);
    EXPECT_EQ(ended[0]->callEndReason(), CallEndReason::HungUp);
    // The requester's own connection gets the end before the answer.
    const qsizetype endIndex = caller1.client->messages().indexOf(messagesOf<CallEndedEvent>(caller1).last()
                                                                      .staticCast<NetworkMessage>());
    EXPECT_LT(endIndex, indexOf(caller1, NetworkMessageType::EndCallResponse));
}

TEST_F(CallTest, EndingACallOrAScreenShareNeedsTheRoomAndACallerInIt)
{
    const Client caller = connectClient(3);
    const Client callee = connectClient(5);
    const Client admin = connectClient(1);
    const Client outsider = connectClient(4);
    const QList<Client> clients = {caller, callee, admin, outsider};
    // The inner lambda runs after this one has returned, so it keeps copies of the client and the
    // values instead of references.
    const auto end = [](const Client& from, qint64 callerUserId, CallEndReason::Value reason) {
        return [from, callerUserId, reason] {
            from.client->send(EndCallRequest(Request::nextRequestId(), 10, callerUserId, reason));
        };
    };
    // The requester and the named caller are checked separately: user 4 may not end the call, and
    // the administrator may not end one in user 4's name. A callee who declines is a member naming
    // a member, so the whole room hears of it, the callee included.
    expectCases(clients,
                {
                    {"ended from outside the room", end(outsider, 3, CallEndReason::HungUp),
                     NetworkMessageType::CallEndedEvent, {0, 0, 0, 0}},
                    {"ended naming a caller outside the room", end(admin, 4, CallEndReason::HungUp),
                     NetworkMessageType::CallEndedEvent, {0, 0, 0, 0}},
                    {"declined by the callee", end(callee, 3, CallEndReason::DialingDeclinedByCallee),
                     NetworkMessageType::CallEndedEvent, {1, 1, 1, 0}},
                    {"screen share finished from outside the room",
                     [&] { outsider.client->send(NotifyScreenSharingFinishedCommand(10)); },
                     NetworkMessageType::ScreenSharingFinishedEvent, {0, 0, 0, 0}},
                });

    // Both refusals carry this text, because user 4 is the one missing from the room each time,
    // once as requester and once as the named caller.
    const QString notMember =
        QStringLiteral("Permission denied: UserToRoomRelation not found by userId=4 and roomId=10.");
    const auto refused = messagesOf<EndCallResponse>(outsider);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0]->error().errorText(), notMember);
    const auto refusedCaller = messagesOf<EndCallResponse>(admin);
    ASSERT_EQ(refusedCaller.size(), 1);
    EXPECT_EQ(refusedCaller[0]->error().errorText(), notMember);
    // The screen sharing command has no response of its own, so its refusal comes as an event,
    // while the refused call requests are answered with an error.
    const auto errors = messagesOf<ServerErrorEvent>(outsider);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0]->explanation(), notMember);
    const auto declined = messagesOf<CallEndedEvent>(caller);
    ASSERT_EQ(declined.size(), 1);
    // The ender is the user who sent the request, here the callee, and not the caller named in it.
    EXPECT_EQ(declined[0]->callEnderUserId(), 5);
    EXPECT_EQ(declined[0]->callerUserId(), 3);
}

}  // namespace
