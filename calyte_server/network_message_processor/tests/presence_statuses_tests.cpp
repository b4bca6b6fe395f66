/*
 * Checks presence statuses, idle state, device tokens, Firebase options, nudges and typing notices
 * against a running server with several connected clients. SetUp starts the server, so a test
 * begins by connecting the users it needs. Single answers are fetched with ask, while messages
 * spread to several clients are counted per client with expectCases. What must not happen cannot
 * be waited for, so such checks come after a later event or after settle.
 */
#include "RelayFixture.h"

#include "CustomPushOptionsForAndroid.h"
#include "NetworkMessageClasses.h"
#include "RequestHandler.h"
#include "ServerPropertyEngine.h"
#include "ServerPushNotificationOptions.h"
#include "TestUtil.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include <QPointer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace client_server_protocol;
using network_message_processor_impl::RequestHandler;
using test_support::waitFor;

namespace {

// Users of the test data: 1 admin and 5 share room 10 with 3, who is also alone in room 11; 2
// and 4 are in no room.
class PresenceTest : public RelayFixture
{
protected:
    void SetUp() override
    {
        RelayFixture::SetUp();
        startServer();
    }

    // Demands exactly one message in return, so an unexpected extra event fails the test too. The
    // type is compared before the cast because staticCast does no check at run time. On a mismatch
    // the failure is recorded and null returned, so callers have to test the pointer before using
    // it.
    template <typename Response>
    static QSharedPointer<Response> ask(const Client& client, const NetworkMessage& request)
    {
        const auto received = exchange(client.client, request);
        EXPECT_EQ(received.size(), 1);
        if (received.size() != 1 || received.first()->type() != Response().type())
            return {};
        return received.first().template staticCast<Response>();
    }

    // The statuses of user 3 that the client has been told of, in order.
    static QList<PresenceStatus> changesOfUser3(const Client& client)
    {
        QList<PresenceStatus> result;
        for (const auto& event : messagesOf<PresenceStatusChangedEvent>(client)) {
            // An event carries a map of users, and user 3 need not be in it. Without this check
            // value(3) would add a default status that nobody announced.
            if (event->presenceStatuses().contains(3))
                result.append(event->presenceStatuses().value(3));
        }
        return result;
    }
};

TEST_F(PresenceTest, StatusesCoverOnlyTheUsersTheRequesterMaySee)
{
    // Users 2 and 5 stay unconnected here, which the Offline check at the end builds on.
    const QMap<qint64, Client> requesters = {{1, connectClient(1)}, {3, connectClient(3)}, {4, connectClient(4)}};
    struct StatusCase
    {
        qint64 requester;
        // Empty asks for everybody the requester may see.
        FlatSet<qint64> asked;
        // Ids in ascending order, since the keys are compared as a list.
        QList<qint64> answered;
    };
    // Ids the requester may not see are dropped without an error: 3 asking for 1 and 4 gets just
    // 1, as 4 shares no room with him. The admin also sees 2 and 4, who are in no room, and user 4
    // is left with himself.
    const QList<StatusCase> cases = {
        {3, {}, {1, 3, 5}},
        {3, {1, 4}, {1}},
        {3, {3}, {3}},
        {1, {}, {1, 2, 3, 4, 5}},
        {4, {}, {4}},
        {4, {1, 3, 4, 99}, {4}},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.requester << " asking " << c.asked.toList().size() << " ids");
        const auto response = ask<PresenceStatusesResponse>(requesters.value(c.requester),
                                                            PresenceStatusesRequest(Request::nextRequestId(), c.asked));
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->presenceStatuses().keys(), c.answered);
    }
    // Asked by the admin, since user 3 would not be shown user 2. An unconnected user is listed as
    // Offline and not left out.
    const auto all = ask<PresenceStatusesResponse>(requesters.value(1), PresenceStatusesRequest(1, {}));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->presenceStatuses().value(3), PresenceStatus::Available);
    EXPECT_EQ(all->presenceStatuses().value(2), PresenceStatus::Offline);
}

// User 3 changes his own status and reads it back, while user 5, who shares room 10 with him,
// collects the announcements. The chosen status and the idle state are separate inputs, and the
// status that is read results from both.
TEST_F(PresenceTest, ChosenStatusIsReadAsTheManagerDerivesItAndIdlenessIsAnnouncedOnce)
{
    const Client member = connectClient(3);
    const Client mate = connectClient(5);
    // Falls back to a default status when no response came, which avoids a null dereference; ask
    // has recorded the failure by then.
    const auto statusOf3 = [&] {
        const auto response =
            ask<PresenceStatusesResponse>(member, PresenceStatusesRequest(Request::nextRequestId(), {3}));
        return response == nullptr ? PresenceStatus() : response->presenceStatuses().value(3);
    };
    const auto set = ask<SetPresenceStatusResponse>(
        member, SetPresenceStatusRequest(Request::nextRequestId(), PresenceStatus::Available));
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->error().hasError());
    EXPECT_EQ(statusOf3(), PresenceStatus::Available);

    // Events from connecting and from the first status may already have arrived, so the later
    // comparison starts behind them.
    const qsizetype changesBefore = changesOfUser3(mate).size();
    member.client->send(SetIdleStateRequest(Request::nextRequestId(), true));
    member.client->send(SetIdleStateRequest(Request::nextRequestId(), true));
    // Both requests are answered, including the second, which changes nothing.
    ASSERT_NE(member.client->waitFor<SetIdleStateResponse>(), nullptr);
    ASSERT_NE(member.client->waitFor<SetIdleStateResponse>(), nullptr);
    // Every non-web session idle: Available reads Away.
    EXPECT_TRUE(waitFor([&] { return statusOf3() == PresenceStatus::Away; }));

    // A later change closes the sequence: the second idle request must have announced nothing.
    member.client->send(SetPresenceStatusRequest(Request::nextRequestId(), PresenceStatus::BusyWorking));
    ASSERT_TRUE(waitFor([&] { return changesOfUser3(mate).size() >= changesBefore + 2; }));
    settle();
    // Had the repeated idle request been announced, the list would read Away, Away, BusyWorking.
    // The wait above ends at two events, and settle gives a surplus one time to arrive.
    EXPECT_EQ(changesOfUser3(mate).mid(changesBefore),
              (QList<PresenceStatus>{PresenceStatus::Away, PresenceStatus::BusyWorking}));
    // The session is still idle here, yet BusyWorking is read as chosen, unlike Available before.
    EXPECT_EQ(statusOf3(), PresenceStatus::BusyWorking);
}

// The four added sessions each differ from the requester in one respect that matters: same token,
// another token, no token, and the same token held by another user. The QPointers turn null when a
// session is deleted, which is how its end is observed.
TEST_F(PresenceTest, ATokenEndsTheUsersOtherSessionsHoldingItAfterTheAnswerAndAnEmptyOneNone)
{
    const Client requester = connectClient(3);
    UserSession* requesterSession = sessionOf(requester);
    const QPointer<UserSession> sameToken = addAwaySession(3, ClientType::Android, QStringLiteral("tok"), QString());
    const QPointer<UserSession> otherToken = addAwaySession(3, ClientType::iOS, QStringLiteral("other"), QString());
    const QPointer<UserSession> noToken = addAwaySession(3, ClientType::LinuxDesktop, QString(), QString());
    const QPointer<UserSession> otherUser = addAwaySession(5, ClientType::Android, QStringLiteral("tok"), QString());

    // The handler is made and run by hand instead of over the network, so that the test can look
    // at the sessions between the creation of the answer and the end of the session with the same
    // token.
    std::unique_ptr<RequestHandler> handler(m_processor->tryCreateRequestHandler(
        SetClientDeviceTokenRequest(7, QStringLiteral("tok")), 3, requesterSession->userSessionId()));
    ASSERT_NE(handler, nullptr);
    // The caller owns the returned response, hence the unique_ptr.
    std::unique_ptr<Response> response(handler->handle());
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->type(), NetworkMessageType::SetClientDeviceTokenResponse);
    EXPECT_EQ(requesterSession->clientDeviceToken(), QStringLiteral("tok"));
    // Still there when the answer is handed over.
    EXPECT_FALSE(sameToken.isNull());
    EXPECT_TRUE(waitFor([&] { return sameToken.isNull(); }));
    EXPECT_FALSE(otherToken.isNull());
    EXPECT_FALSE(noToken.isNull());
    EXPECT_FALSE(otherUser.isNull());

    // A desktop session clearing its token leaves the other token-less sessions alone.
    const auto cleared =
        ask<SetClientDeviceTokenResponse>(requester, SetClientDeviceTokenRequest(Request::nextRequestId(), QString()));
    ASSERT_NE(cleared, nullptr);
    EXPECT_FALSE(cleared->error().hasError());
    EXPECT_TRUE(requesterSession->clientDeviceToken().isEmpty());
    // Gives a wrongly ended session time to disappear, because staying alive is nothing to wait
    // for.
    settle();
    EXPECT_FALSE(noToken.isNull());
    EXPECT_FALSE(otherToken.isNull());
    // The requester's session, the one with the other token and the one without a token. The
    // session of user 5 is not counted under user 3.
    EXPECT_EQ(m_server->userSessionPool()->userSessionsByUserId(3).size(), 3);
}

TEST_F(PresenceTest, FirebaseOptionsAreTheCustomAndroidIdentityOnlyWhenInUse)
{
    const Client member = connectClient(3);
    const CustomPushOptionsForAndroid custom(QStringLiteral("project"), QStringLiteral("app"), QStringLiteral("api"),
                                             QStringLiteral("key-id"), QStringLiteral("PRIVATE KEY"),
                                             QStringLiteral("mail@example.org"), QStringLiteral("https://token"));
    for (const bool isInUse : {false, true}) {
        SCOPED_TRACE(isInUse);
        // The custom identity is stored in both passes and just the flag changes, so the empty
        // answer of the first pass is due to the flag and not to missing data.
        engine()->serverPropertyEngine()->setServerPushNotificationOptions(
            ServerPushNotificationOptions(true, true, isInUse, false, custom, CustomPushOptionsForIOS()));
        const auto response =
            ask<FirebaseOptionsResponse>(member, FirebaseOptionsRequest(Request::nextRequestId()));
        ASSERT_NE(response, nullptr);
        // Of the seven custom strings the client gets project, app and api. The key id, private
        // key, mail and token address are not part of the answer.
        const FirebaseOptions expected = isInUse ? FirebaseOptions(QStringLiteral("project"), QStringLiteral("app"),
                                                                   QStringLiteral("api"))
                                                 : FirebaseOptions(QString(), QString(), QString());
        EXPECT_EQ(response->firebaseOptions(), expected);
        EXPECT_FALSE(response->toString().contains(QStringLiteral("PRIVATE KEY")));
    }
}

// Connection and token are independent: the desktop is connected without a token and gets the
// event, the phone has both and gets event and push, and the added tablet session is reached by
// push. User 4 has a connection and a token too, but is not in room 10.
TEST_F(PresenceTest, ANudgeReachesTheMembersConnectionsAndPushesToTheirSessionsWithAToken)
{
    const Client sender = connectClient(3);
    const Client desktop = connectClient(5);
    const Client phone = connectClient(5, ClientType::Android);
    sessionOf(phone)->setClientDeviceToken(QStringLiteral("phone"));
    addAwaySession(5, ClientType::iOS, QStringLiteral("tablet"), QString());
    const Client outsider = connectClient(4);
    addAwaySession(4, ClientType::Android, QStringLiteral("outsider"), QString());

    // Counts follow the order of the client list: sender 0, desktop 1, phone 1, outsider 0. Id 4
    // is named in the request and still gets nothing.
    expectCases({sender, desktop, phone, outsider},
                {{"a member and a non-member",
                  [&] { sender.client->send(SendNudgeRequest(Request::nextRequestId(), 10, {4, 5})); },
                  NetworkMessageType::NudgeEvent,
                  {0, 1, 1, 0}}});
    const auto nudge = messagesOf<NudgeEvent>(phone);
    ASSERT_EQ(nudge.size(), 1);
    EXPECT_EQ(nudge[0]->roomId(), 10);
    EXPECT_EQ(nudge[0]->senderUserId(), 3);
    // A negative index means that no such message came: the sender gets the response but not his
    // own nudge.
    EXPECT_LT(indexOf(sender, NetworkMessageType::NudgeEvent), 0);
    EXPECT_GE(indexOf(sender, NetworkMessageType::SendNudgeResponse), 0);

    QList<ClientType> pushedTo;
    // User 5 is expected in each entry, so a push to the outsider's session would fail here.
    for (const auto& handOver : pushRecorder()->handOvers()) {
        EXPECT_EQ(handOver.type, PushPayloadType::Nudge);
        EXPECT_EQ(handOver.userId, 5);
        EXPECT_EQ(handOver.roomId, 10);
        EXPECT_EQ(handOver.senderUserId, 3);
        pushedTo.append(handOver.clientType);
    }
    // The order of the pushes is not part of the contract, so both lists are sorted. Comparing
    // whole lists also catches a second push to the same session.
    std::sort(pushedTo.begin(), pushedTo.end());
    QList<ClientType> expected = {ClientType::Android, ClientType::iOS};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pushedTo, expected);
}

TEST_F(PresenceTest, ATypingNoticeReachesTheRoomButTheSendingSession)
{
    const Client typing = connectClient(3);
    // A second connection to the same session. It must stay silent too, since the exclusion goes
    // by session and not by connection, while the user's other session does get the notice.
    const Client typingRestored = connectToSessionOf(typing);
    const Client otherDevice = connectClient(3);
    const Client mate = connectClient(5);
    const Client outsider = connectClient(4);
    const TypingStateBroadcast notice(3, 10, true, 104, 9);

    // The second notice comes from user 3's session but names user 5, and is relayed to nobody,
    // not even to user 5.
    expectCases({typing, typingRestored, otherDevice, mate, outsider},
                {
                    {"his own notice", [&] { typing.client->send(notice); },
                     NetworkMessageType::TypingStateBroadcast, {0, 0, 1, 1, 0}},
                    {"naming another user",
                     [&] { typing.client->send(TypingStateBroadcast(5, 10, true, -1, 0)); },
                     NetworkMessageType::TypingStateBroadcast, {0, 0, 0, 0, 0}},
                });
    // One message after both cases, with the message id 104 and the extra id 9 passed on
    // unchanged.
    const auto relayed = messagesOf<TypingStateBroadcast>(mate);
    ASSERT_EQ(relayed.size(), 1);
    EXPECT_EQ(relayed[0]->userId(), 3);
    EXPECT_EQ(relayed[0]->roomId(), 10);
    EXPECT_TRUE(relayed[0]->isTyping());
    EXPECT_EQ(relayed[0]->editingTextMessageId(), 104);
    EXPECT_EQ(relayed[0]->extraId(), 9);
}

}  // namespace
