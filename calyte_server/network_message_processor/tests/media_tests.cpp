/*
 * Checks, through connected test clients, how the server relays intercom summaries, camera and
 * screen frames, snapshots and remote input between sessions. MediaTest prepares the stored rooms
 * and starts the server; CameraTest adds six connections whose sessions hold different camera
 * summaries. The relay tests hand expectCases a list of clients and a table of rows, where a row
 * gives an action, a message type and the number of such messages expected per client, in the
 * order of that list. Rows of one table share their sessions, so an echo setting or a remote
 * control grant made by one row still holds in the next. Afterwards the collected messages are
 * read back to check their content.
 */
#include "RelayFixture.h"

#include "NetworkMessageClasses.h"
#include "Room.h"
#include "RoomDao.h"
#include "RoomPermissions.h"
#include "Storage.h"
#include "SvcVideoQualityManager.h"
#include "UserSession.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace client_server_protocol;

namespace {

// The second constructor argument is true for number 1 alone, so a run that starts at 1 and goes
// on to 41 has exactly one such frame, at its beginning. The size given last repeats that of the
// upper layer, 320x180.
SvcVideoFrame layeredFrame(int sequenceNumber)
{
    return SvcVideoFrame(sequenceNumber, sequenceNumber == 1,
                         {SvcVideoFrameLayer(QSize(160, 90), 0, QByteArray("base")),
                          SvcVideoFrameLayer(QSize(320, 180), 1, QByteArray("top"))},
                         QSize(320, 180));
}

// The values are fixed because the tests compare only the encoded data, "frame", with what
// arrives.
CalyteVideoFrame plainFrame()
{
    return CalyteVideoFrame(VideoCodingFormat::VP9, QByteArray("frame"), 2, true, 33, 1000, 990, QSize(1, 90000),
                            QByteArray("aux"));
}

// Leaves both audio sets empty, so that a session filled this way takes part in camera relaying
// only. Mind the order of the sets: rooms to receive from come first, rooms to stream to second.
UserIntercomSummary cameraSummary(qint64 userId, const FlatSet<qint64>& receiveFrom, const FlatSet<qint64>& streamTo)
{
    return UserIntercomSummary(userId, {}, {}, receiveFrom, streamTo);
}

// Replaces the diagnostic settings of the session as a whole: a call that turns one echo on also
// sets the other to the value passed, and the first flag to false.
void setEchoes(UserSession* session, bool isScreenSharingEchoEnabled, bool isVideoEchoEnabled)
{
    session->setUserSessionDiagnosticSettings(
        UserSessionDiagnosticSettings(false, isScreenSharingEchoEnabled, isVideoEchoEnabled));
}

// Users of the test data: 1, 3 and 5 share room 10; 3 is alone in room 11; 4 is in no room.
// Room 12, with 3 its only member, denies watching intercom video.
class MediaTest : public RelayFixture
{
protected:
    // Room 12 and the membership of 3 are in the storage before the server starts. Only the right
    // to watch video is taken away there; the other rights stay granted, which lets a test tell
    // one filtered set from three untouched ones.
    void SetUp() override
    {
        RelayFixture::SetUp();
        RoomPermissions noWatching = RoomPermissions::allGranted();
        noWatching.setCanIntercomWatchVideo(PermissionState::Denied);
        RoomProperties properties;
        properties.setSpecificRoomPermissions(noWatching);
        storage()->roomDao()->insertOrReplaceRoom(
            Room(12, RoomType::Public, QStringLiteral("room12"), properties, 10, 20));
        storeRelation(3, 12);
        startServer();
    }
};

// A missing right does not make the request fail: the response carries no error, and the room is
// left out of just the set that needs the right. Rooms 10 and 12 are asked for in all four sets.
TEST_F(MediaTest, ASummaryIsStoredWithoutTheRoomsLackingTheirRight)
{
    const Client member = connectClient(3);
    const auto received = exchange(member.client, SetUserIntercomSummaryRequest(Request::nextRequestId(), {10, 12},
                                                                                {10, 12}, {10, 12}, {10, 12}));
    ASSERT_EQ(received.size(), 1);
    EXPECT_FALSE(received[0].staticCast<SetUserIntercomSummaryResponse>()->error().hasError());
    const UserIntercomSummary& stored = sessionOf(member)->userIntercomSummary();
    EXPECT_EQ(stored.userId(), 3);
    EXPECT_EQ(stored.roomIdsToReceiveAudioFrom(), (FlatSet<qint64>{10, 12}));
    EXPECT_EQ(stored.roomIdsToStreamAudioTo(), (FlatSet<qint64>{10, 12}));
    // Watching is denied in room 12, so {10, 12} shrinks to {10} here, while streaming a camera to
    // room 12 remains allowed below.
    EXPECT_EQ(stored.roomIdsToReceiveCameraFrom(), (FlatSet<qint64>{10}));
    EXPECT_EQ(stored.roomIdsToStreamCameraTo(), (FlatSet<qint64>{10, 12}));
}

// Covers the three sizes of the answer: empty for a user in no room, the requester alone, and the
// requester with his room-mates. Users 1 and 5 are expected for user 3 although this test connects
// neither of them, so a summary does not depend on a connected client.
TEST_F(MediaTest, SummariesAreThoseOfTheUsersSharingARoom)
{
    // User 6 and room 13 exist for this test only. They are stored while the server is already
    // running, but before user 6 connects.
    storeUsers({6});
    storeRooms({13});
    storeRelation(6, 13);
    const Client loner = connectClient(6);
    sessionOf(loner)->setUserIntercomSummary(UserIntercomSummary(6, {13}, {}, {}, {}));
    const Client outsider = connectClient(4);
    const Client member = connectClient(3);

    struct SummaryCase
    {
        const char* name;
        Client requester;
        QList<qint64> userIds;
    };
    for (const SummaryCase& c : {SummaryCase{"in no room", outsider, {}}, SummaryCase{"alone in his room", loner, {6}},
                                 SummaryCase{"with room-mates", member, {1, 3, 5}}}) {
        SCOPED_TRACE(c.name);
        const auto received = exchange(c.requester.client, UserIntercomSummariesRequest(Request::nextRequestId()));
        ASSERT_EQ(received.size(), 1);
        // The ids are collected in the order of the response and compared as lists, so {1, 3, 5}
        // also fixes the order.
        QList<qint64> userIds;
        for (const UserIntercomSummary& summary :
             received[0].staticCast<UserIntercomSummariesResponse>()->userIntercomSummaries())
            userIds.append(summary.userId());
        EXPECT_EQ(userIds, c.userIds);
    }
    // The loop above looks at user ids only. This second request shows that the summary set on the
    // session is what comes back, by its audio room 13.
    const auto own = exchange(loner.client, UserIntercomSummariesRequest(Request::nextRequestId()));
    ASSERT_EQ(own.size(), 1);
    const auto summaries = own[0].staticCast<UserIntercomSummariesResponse>()->userIntercomSummaries();
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_EQ(summaries[0].roomIdsToReceiveAudioFrom(), (FlatSet<qint64>{13}));
}

// The sender (3) streams his camera to room 10. Receiving camera from room 10: the sender's own
// session, his other session, a session of 5 with two connections, and the outsider 4; the
// administrator 1 receives camera only from room 11.
class CameraTest : public MediaTest
{
protected:
    // receiver1 has to be connected before receiver2 can join its session. The two share one
    // summary, so setting it through receiver1 is enough for both connections. The outsider's
    // summary names room 10 on purpose: he is no member, and the summary alone must not bring him
    // frames.
    void SetUp() override
    {
        MediaTest::SetUp();
        sender = connectClient(3);
        senderOther = connectClient(3);
        receiver1 = connectClient(5);
        receiver2 = connectToSessionOf(receiver1);
        elsewhere = connectClient(1);
        outsider = connectClient(4);
        sessionOf(sender)->setUserIntercomSummary(cameraSummary(3, {10}, {10}));
        sessionOf(senderOther)->setUserIntercomSummary(cameraSummary(3, {10}, {}));
        sessionOf(receiver1)->setUserIntercomSummary(cameraSummary(5, {10}, {}));
        sessionOf(elsewhere)->setUserIntercomSummary(cameraSummary(1, {11}, {}));
        sessionOf(outsider)->setUserIntercomSummary(cameraSummary(4, {10}, {}));
    }

    // The order gives the columns of the expected counts: in {0, 1, 1, 1, 0, 0} the first 0 is the
    // sender and the last two are elsewhere and outsider. A client added here needs a column in
    // the tables that use this list.
    QList<Client> clients() const { return {sender, senderOther, receiver1, receiver2, elsewhere, outsider}; }

    Client sender, senderOther, receiver1, receiver2, elsewhere, outsider;
};

// A frame goes to sessions that receive camera from a room the sender streams to. User 1 is a
// member of room 10 but receives from room 11, hence his 0; the sender's own session is served
// only with the video echo on.
TEST_F(CameraTest, PlainFramesReachTheReceiversOfTheStreamedRooms)
{
    const auto transmit = [&] { sender.client->send(TransmitVideoFrameRequest(Request::nextRequestId(), plainFrame())); };
    // Counts are per row and not running totals: senderOther has two frames after the second row,
    // yet both rows expect 1. The echo is switched on inside the second action, so the rows can't
    // be swapped.
    expectCases(clients(), {
                               {"echo off", transmit, NetworkMessageType::VideoFrameEvent, {0, 1, 1, 1, 0, 0}},
                               {"echo on", [&] { setEchoes(sessionOf(sender), false, true); transmit(); },
                                NetworkMessageType::VideoFrameEvent, {1, 1, 1, 1, 0, 0}},
                           });
    // Exactly one, from the second row; with the echo off the sender got nothing back.
    const auto echoed = messagesOf<VideoFrameEvent>(sender);
    ASSERT_EQ(echoed.size(), 1);
    EXPECT_EQ(echoed[0]->senderUserId(), 3);
    EXPECT_EQ(echoed[0]->videoFrame().encodedData(), QByteArray("frame"));
    // The frame is queued before the answer.
    const auto& messages = sender.client->messages();
    // Two requests were sent, so there are two responses, and the echoed frame belongs to the
    // second. The search therefore keeps the last match. Without any response the value stays -1,
    // and the comparison below fails for a frame found at index 0 or later.
    qsizetype lastResponse = -1;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (messages[i]->type() == NetworkMessageType::TransmitVideoFrameResponse)
            lastResponse = i;
    }
    EXPECT_LT(messages.indexOf(echoed[0].staticCast<NetworkMessage>()), lastResponse);
}

// Pending frames are counted per session. Both connections of user 5 share the full session and
// get 0, while senderOther, with nothing pending, gets the same frame.
TEST_F(CameraTest, ALayeredFrameADroppingReceiverDoesNotGetReachesTheOthersAndConfirmationsStayWithTheirSession)
{
    // The receiver has confirmed none of the 40 frames it may have pending.
    SvcVideoQualityManager* dropping = sessionOf(receiver1)->svcVideoQualityManager();
    // Fills the receiver's session directly, without the network, using sequence numbers 1 to 40,
    // so the frame sent later continues with 41. Asserting each event shows that no frame is
    // dropped before the limit is reached.
    for (int i = 0; i < SvcVideoQualityManager::MaxPendingFrameEvents; ++i) {
        SvcVideoFrameEvent event;
        dropping->makeVideoFrameEvent(sessionOf(sender), layeredFrame(i + 1), &event);
        ASSERT_FALSE(event.isNull());
    }

    // Taken before the frame is sent; together with the reading after the table it encloses the
    // server timestamp in the response.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    expectCases(clients(), {{"the 41st unconfirmed frame",
                             [&] {
                                 sender.client->send(TransmitSvcVideoFrameRequest(Request::nextRequestId(),
                                                                                  layeredFrame(41)));
                             },
                             NetworkMessageType::SvcVideoFrameEvent,
                             {0, 1, 0, 0, 0, 0}}});
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    const auto response = sender.client->waitFor<TransmitSvcVideoFrameResponse>();
    ASSERT_NE(response, nullptr);
    EXPECT_GE(response->serverUtcTimestampInMillis(), before);
    EXPECT_LE(response->serverUtcTimestampInMillis(), after);

    const auto relayed = messagesOf<SvcVideoFrameEvent>(senderOther);
    ASSERT_EQ(relayed.size(), 1);
    EXPECT_EQ(relayed[0]->senderUserId(), 3);
    // The relayed frame is the only pending one here. Confirming it by the id from the received
    // event must empty this list, while the 40 entries of the other session stay: the 41st was not
    // added to them, and this confirmation removes none.
    SvcVideoQualityManager* confirming = sessionOf(senderOther)->svcVideoQualityManager();
    ASSERT_EQ(confirming->pendingFrameEvents().size(), 1);
    sendAndSettle(senderOther, SvcVideoFrameEventConfirmationCommand(relayed[0]->svcVideoFrameEventId(), 1234));
    EXPECT_TRUE(confirming->pendingFrameEvents().isEmpty());
    EXPECT_EQ(dropping->pendingFrameEvents().size(), SvcVideoQualityManager::MaxPendingFrameEvents);
    EXPECT_EQ(countOf(senderOther, NetworkMessageType::ServerErrorEvent), 0);
}

// Unlike frames, a snapshot follows room membership and not the camera summary: user 1, who
// receives camera only from room 11, gets it too. The sender gets his own back although no echo
// was enabled.
TEST_F(CameraTest, ASnapshotOfOnesOwnReachesTheRoomMatesAndAForeignOneOnlyAnError)
{
    // One connection per session: the one of 5 bound last.
    const QList<Client> oneEach = {sender, senderOther, receiver2, elsewhere, outsider};
    expectCases(oneEach, {
                             {"a foreign user",
                              [&] { sender.client->send(CameraSnapshotBroadcast(5, QByteArray("jpeg"))); },
                              NetworkMessageType::CameraSnapshotBroadcast,
                              {0, 0, 0, 0, 0}},
                             {"his own", [&] { sender.client->send(CameraSnapshotBroadcast(3, QByteArray("jpeg"))); },
                              NetworkMessageType::CameraSnapshotBroadcast, {1, 1, 1, 1, 0}},
                         });
    // Only the first row, naming user 5 while user 3 sends, causes an error, and it goes to the
    // sending connection alone. The text is compared literally, so rewording it on the server
    // breaks this test.
    const auto errors = messagesOf<ServerErrorEvent>(sender);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0]->explanation(), QStringLiteral("session->userId() != broadcast.userId()"));
    EXPECT_EQ(countOf(senderOther, NetworkMessageType::ServerErrorEvent), 0);
    EXPECT_EQ(messagesOf<CameraSnapshotBroadcast>(receiver2)[0]->cameraSnapshotImageData(), QByteArray("jpeg"));
}

// The echo setting concerns the publishing session only: the publisher's other session gets frames
// and finishes in each case, as the viewer does.
TEST_F(MediaTest, ScreenFramesAndTheFinishReachTheRoomAndThePublisherOnlyWithEcho)
{
    const Client publisher = connectClient(3);
    const Client publisherOther = connectClient(3);
    const Client viewer = connectClient(5);
    const Client outsider = connectClient(4);
    const QList<Client> clients = {publisher, publisherOther, viewer, outsider};
    const auto frame = [&] {
        publisher.client->send(SendScreenVideoFrameRequest(Request::nextRequestId(), 10, QByteArray("screen")));
    };
    const auto finish = [&] { publisher.client->send(NotifyScreenSharingFinishedCommand(10)); };
    // Called in the third row only. The fourth relies on the echo still being on.
    const auto echoOn = [&] { setEchoes(sessionOf(publisher), true, false); };
    // The last row runs the other way: the viewer's request names publisher 3 and reaches both of
    // his sessions, but neither the viewer nor the outsider.
    expectCases(clients, {
                             {"frame, echo off", frame, NetworkMessageType::ScreenVideoFrameEvent, {0, 1, 1, 0}},
                             {"finish, echo off", finish, NetworkMessageType::ScreenSharingFinishedEvent, {0, 1, 1, 0}},
                             {"frame, echo on", [&] { echoOn(); frame(); }, NetworkMessageType::ScreenVideoFrameEvent,
                              {1, 1, 1, 0}},
                             {"finish, echo on", finish, NetworkMessageType::ScreenSharingFinishedEvent, {1, 1, 1, 0}},
                             {"key frame wanted by a viewer",
                              [&] {
                                  viewer.client->send(
                                      KeyFrameForScreenSharingRequiredRequest(Request::nextRequestId(), 10, 3));
                              },
                              NetworkMessageType::KeyFrameForScreenSharingRequiredEvent,
                              {1, 1, 0, 0}},
                         });
    const auto frames = messagesOf<ScreenVideoFrameEvent>(viewer);
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames[0]->roomId(), 10);
    EXPECT_EQ(frames[0]->screenPublisherUserId(), 3);
    EXPECT_EQ(frames[0]->screenVideoFrameData(), QByteArray("screen"));
    const auto finished = messagesOf<ScreenSharingFinishedEvent>(viewer);
    ASSERT_FALSE(finished.isEmpty());
    EXPECT_EQ(finished[0]->screenPublisherUserId(), 3);
    EXPECT_EQ(messagesOf<KeyFrameForScreenSharingRequiredEvent>(publisherOther)[0]->roomId(), 10);
}

// A grant belongs to one session and one room. Input from user 5 reaches the session that enabled
// him and not slaveOther, though both belong to user 3.
TEST_F(MediaTest, InputReachesOnlyTheSessionsThatEnabledItsMasterInTheRoom)
{
    const Client slave = connectClient(3);
    const Client slaveOther = connectClient(3);
    const Client master = connectClient(5);
    const Client other = connectClient(1);
    const QList<Client> clients = {slave, slaveOther, master, other};
    const auto enable = [&](qint64 roomId) {
        slave.client->send(SetRemoteControlEnabledRequest(Request::nextRequestId(), roomId, {5}));
    };
    // Master 5 and slave 3 are named whoever sends. Sent by user 1, the event therefore claims a
    // foreign master and must reach nobody.
    const auto input = [&](const Client& from, qint64 roomId) {
        from.client->send(RemoteUserInputEvent(roomId, 5, 3, QByteArray("click")));
    };
    // The rows build on each other. Repeating an identical set sends no event; the finish in room
    // 10 withdraws that grant and tells the master, while the grant for room 11 survives and still
    // lets input through.
    expectCases(clients,
                {
                    {"enabled in room 10", [&] { enable(10); }, NetworkMessageType::RemoteControlEnabledEvent,
                     {0, 0, 1, 0}},
                    {"the same set again", [&] { enable(10); }, NetworkMessageType::RemoteControlEnabledEvent,
                     {0, 0, 0, 0}},
                    {"enabled in room 11", [&] { enable(11); }, NetworkMessageType::RemoteControlEnabledEvent,
                     {0, 0, 1, 0}},
                    {"input of the master", [&] { input(master, 10); }, NetworkMessageType::RemoteUserInputEvent,
                     {1, 0, 0, 0}},
                    {"input naming the master from another user", [&] { input(other, 10); },
                     NetworkMessageType::RemoteUserInputEvent, {0, 0, 0, 0}},
                    {"finished in room 10", [&] { slave.client->send(NotifyScreenSharingFinishedCommand(10)); },
                     NetworkMessageType::RemoteControlEnabledEvent, {0, 0, 1, 0}},
                    {"input in the finished room", [&] { input(master, 10); },
                     NetworkMessageType::RemoteUserInputEvent, {0, 0, 0, 0}},
                    {"input in the other room", [&] { input(master, 11); },
                     NetworkMessageType::RemoteUserInputEvent, {1, 0, 0, 0}},
                });
    // The three events are the grants for rooms 10 and 11 and the withdrawal for room 10, which is
    // the same event type with an empty set of users.
    const auto grants = messagesOf<RemoteControlEnabledEvent>(master);
    ASSERT_EQ(grants.size(), 3);
    EXPECT_EQ(grants[0]->allowerUserId(), 3);
    EXPECT_EQ(grants[0]->roomId(), 10);
    EXPECT_EQ(grants[0]->enabledUserIds(), (FlatSet<qint64>{5}));
    EXPECT_EQ(grants[2]->roomId(), 10);
    EXPECT_TRUE(grants[2]->enabledUserIds().isEmpty());
    // One input from room 10 before the finish and one from room 11 after it; the other two
    // attempts left no trace here.
    const auto inputs = messagesOf<RemoteUserInputEvent>(slave);
    ASSERT_EQ(inputs.size(), 2);
    EXPECT_EQ(inputs[0]->masterUserId(), 5);
    EXPECT_EQ(inputs[0]->slaveUserId(), 3);
    EXPECT_EQ(inputs[0]->eventData(), QByteArray("click"));
}

}  // namespace
