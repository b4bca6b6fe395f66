/*
 * Checks what the server does when its engine reports a change: which clients get a network
 * message, which rooms a new user joins, which sessions are closed and which are handed over for a
 * push notification. Changes are made either through the engine's own methods, which also alter
 * the stored data, or by emitting an event alone. The effects are then read from the clients'
 * received messages, the session pool, the storage, the log or the push recorder. Things to be
 * stored beforehand are written before the server starts, and sessions are made after it.
 */
#include "AttachmentCreatedEngineEvent.h"
#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentDownloadTaskEngineEvents.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "AttachmentUploadTaskEngineEvents.h"
#include "ChatHistoryClearedEngineEvent.h"
#include "Engine.h"
#include "FanOutFixture.h"
#include "LocalDataItemCreatedEngineEvent.h"
#include "LocalDataItemDeletedEngineEvent.h"
#include "LogCapture.h"
#include "PresenceStatusManager.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomPictureChangedEvent.h"
#include "RoomPictureDeletedEngineEvent.h"
#include "RoomUpdatedEngineEvent.h"
#include "Storage.h"
#include "TestUtil.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessageProperties.h"
#include "TextMessagesMarkedAsReadEngineEvent.h"
#include "TextMessagesUpdatedEngineEvent.h"
#include "User.h"
#include "UserDao.h"
#include "UserDeletedEngineEvent.h"
#include "UserPictureChangedEvent.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionSnapshotDao.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationUpdatedEngineEvent.h"

#include <QElapsedTimer>
#include <functional>

using client_server_protocol::NetworkMessageType;
using client_server_protocol::RoomPictureChangedEvent;
using client_server_protocol::UserPictureChangedEvent;
using test_support::processEventsFor;
using test_support::waitFor;

// Holds four bound clients for the sending tests: two sessions of user 1, one of user 2 and one of
// user 3, the administrator. Tests which need other sessions start the server themselves and leave
// these members unset.
class EngineEventHandlerTest : public FanOutFixture
{
protected:
    // The server has to run before sessions can be created and bound. The wait at the end lets
    // messages caused by binding arrive before a test starts to count.
    void startWithClients()
    {
        startServer();
        m_user1 = bind(createSession(1, ClientType::Windows));
        m_user1Phone = bind(createSession(1, ClientType::iOS, QStringLiteral("device1")));
        m_user2 = bind(createSession(2, ClientType::LinuxDesktop));
        m_admin = bind(createSession(3, ClientType::Windows));
        processEventsFor(100);
    }

    // The order gives the expected counts their meaning: the first number belongs to user 1's
    // desktop, the last to the administrator.
    QList<Client> clients() const { return {m_user1, m_user1Phone, m_user2, m_admin}; }

    // Goes through the engine, so besides storing the message it sets off the handling of a new
    // message. A test that counts messages has to include this one.
    qint64 storeTextMessage(qint64 authorId = 1, qint64 roomId = kRoomId)
    {
        return engine()->textMessageEngine()->createTextMessage(authorId, roomId, 0, TextMessageType::Regular,
                                                                TextMarkupType::TextPlain, QStringLiteral("hello"),
                                                                TextMessageProperties());
    }

    // Raises the engine's signal without changing any stored data. The handlers therefore look up
    // the users, rooms and messages as the test left them, even for an event that reports a
    // deletion.
    void emitEvent(const EngineEvent& event) { emit engine()->engineEvent(event); }

    // Reads the storage rather than the pool, so it can show that a snapshot is gone while its
    // session still lives.
    int snapshotCount(qint64 userId) const
    {
        int count = 0;
        for (const UserSessionSnapshot& snapshot : storage()->userSessionSnapshotDao()->allUserSessionSnapshots())
            count += snapshot.userId() == userId ? 1 : 0;
        return count;
    }

    Client m_user1;
    Client m_user1Phone;
    Client m_user2;
    Client m_admin;
};

// Expected numbers are running totals per message type, so the order of the cases matters. For
// data sync events, the room update gives 1, 1, 1, 0; the room deletion naming user 3 makes it 1,
// 1, 1, 1; the user deletion naming 2 and 3 makes it 1, 1, 2, 2; clearing the history for user 1
// makes it 2, 2, 2, 2.
TEST_F(EngineEventHandlerTest, EachEventReachesOneConnectionPerSessionOfItsRecipients)
{
    startWithClients();
    const qint64 textMessageId = storeTextMessage();
    ASSERT_GT(textMessageId, 0);
    const TextMessage message = engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    // The attachment itself is not stored, but its message is. That is enough for the attachment
    // events below, as their recipients are found through the message.
    const Attachment attachment(500, textMessageId, kRoomId, AttachmentState::UploadFromClientToServerInProgress,
                                QStringLiteral("a.txt"), 3, QByteArray(20, 'x'), AttachmentProperties(), 1, 2);

    // Messages of the type for user 1's desktop and phone, user 2, the administrator.
    const QList<SendingCase> cases = {
        // The author's own sessions included; the creation of the message above was the first.
        {"text message created", [&] { storeTextMessage(2); }, NetworkMessageType::TextMessageCreatedEvent, {2, 2, 2, 0}},
        {"text messages updated", [&] { emitEvent(TextMessagesUpdatedEngineEvent(TextMessageSet({message}), {})); },
         NetworkMessageType::TextMessageChangedEvent, {1, 1, 1, 0}},
        {"text message deleted", [&] { emitEvent(TextMessageDeletedEngineEvent(message)); },
         NetworkMessageType::TextMessageDeletedEvent, {1, 1, 1, 0}},
        {"attachment created", [&] { emitEvent(AttachmentCreatedEngineEvent(attachment, true)); },
         NetworkMessageType::AttachmentCreatedEvent, {1, 1, 1, 0}},
        {"attachment updated", [&] { emitEvent(AttachmentUpdatedEngineEvent(attachment, attachment)); },
         NetworkMessageType::AttachmentChangedEvent, {1, 1, 1, 0}},
        {"attachment deleted", [&] { emitEvent(AttachmentDeletedEngineEvent(500, textMessageId)); },
         NetworkMessageType::AttachmentDeletedEvent, {1, 1, 1, 0}},
        // Observers: the room's members and every administrator.
        {"user picture changed",
         [&] { engine()->userPictureEngine()->createOrUpdateUserPicture(1, QByteArray("png"), UserPictureProperties()); },
         NetworkMessageType::UserPictureChangedEvent, {1, 1, 1, 1}},
        {"administrator's picture deleted", [&] { engine()->userPictureEngine()->deleteUserPictureByUserId(3); },
         NetworkMessageType::UserPictureChangedEvent, {1, 1, 1, 2}},
        {"room picture updated",
         [&] { engine()->roomPictureEngine()->createOrUpdateRoomPicture(kRoomId, QByteArray("png"), RoomPictureProperties()); },
         NetworkMessageType::RoomPictureChangedEvent, {1, 1, 1, 0}},
        {"room picture deleted", [&] { emitEvent(RoomPictureDeletedEngineEvent(kRoomId)); },
         NetworkMessageType::RoomPictureChangedEvent, {2, 2, 2, 0}},
        {"room updated", [&] { emitEvent(RoomUpdatedEngineEvent(kRoomId)); }, NetworkMessageType::DataSyncRequiredEvent,
         {1, 1, 1, 0}},
        {"room deleted", [&] { emitEvent(RoomDeletedEngineEvent(20, {}, {3})); },
         NetworkMessageType::DataSyncRequiredEvent, {1, 1, 1, 1}},
        {"user deleted", [&] { emitEvent(UserDeletedEngineEvent(9, {}, {2, 3})); },
         NetworkMessageType::DataSyncRequiredEvent, {1, 1, 2, 2}},
        {"chat history cleared", [&] { emitEvent(ChatHistoryClearedEngineEvent(kRoomId, {}, {1})); },
         NetworkMessageType::DataSyncRequiredEvent, {2, 2, 2, 2}},
        {"membership updated: everybody sharing a room with the member",
         [&] { emitEvent(UserToRoomRelationUpdatedEngineEvent(2, kRoomId)); }, NetworkMessageType::DataSyncRequiredEvent,
         {3, 3, 3, 2}},
        {"membership deleted", [&] { emitEvent(UserToRoomRelationDeletedEngineEvent(3, 20, {3})); },
         NetworkMessageType::DataSyncRequiredEvent, {3, 3, 3, 3}},
        {"requests of one turn merged",
         [&] {
             // Each of these three events concerns users 1 and 2. As they are emitted without
             // returning to the event loop, the totals of both users rise by one, from 3 to 4, and
             // the administrator's stays at 3.
             emitEvent(RoomUpdatedEngineEvent(kRoomId));
             emitEvent(UserToRoomRelationUpdatedEngineEvent(1, kRoomId));
             emitEvent(ChatHistoryClearedEngineEvent(kRoomId, {}, {1, 2}));
         },
         NetworkMessageType::DataSyncRequiredEvent, {4, 4, 4, 3}},
    };
    // The creation of the first message.
    ASSERT_TRUE(waitForCounts(clients(), NetworkMessageType::TextMessageCreatedEvent, {1, 1, 1, 0}));
    expectSendingCases(clients(), cases);

    // A deleted room picture is a change to an empty one.
    const auto pictures = messagesOf<RoomPictureChangedEvent>(m_user2);
    // One message comes from the update and one from the emitted deletion, in that order.
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0]->roomPicture().imageData(), QByteArray("png"));
    const RoomPicture& removed = pictures[1]->roomPicture();
    EXPECT_FALSE(removed.isNull());
    // The deletion event carries nothing but the room id, so the id is the one field the client
    // can use to tell whose picture has gone.
    EXPECT_EQ(removed.roomId(), kRoomId);
    EXPECT_TRUE(removed.imageData().isEmpty());
    EXPECT_EQ(removed.createdUtcMillis(), 0);
    EXPECT_EQ(removed.lastModifiedUtcMillis(), 0);
    // The administrator first receives user 1's new picture as an observer, then the notice of its
    // own deleted picture, which is why index 1 is examined.
    const auto userPictures = messagesOf<UserPictureChangedEvent>(m_admin);
    ASSERT_EQ(userPictures.size(), 2);
    EXPECT_EQ(userPictures[1]->userPicture().userId(), 3);
    EXPECT_TRUE(userPictures[1]->userPicture().imageData().isEmpty());
}

TEST_F(EngineEventHandlerTest, TransferTaskLocalDataAndReadEventsAndAttachmentsOfMissingMessagesSendNothing)
{
    startWithClients();
    QList<qsizetype> before;
    // Binding may already have brought messages, so the later check compares with these totals
    // instead of with zero. It counts messages of all types.
    for (const Client& client : clients())
        before.append(client.client->messages().size());
    // The room id is valid but message 999 does not exist. Knowing the room must not be enough to
    // send the event.
    const Attachment orphan(501, 999, kRoomId, AttachmentState::UploadFromClientToServerInProgress,
                            QStringLiteral("b.txt"), 3, QByteArray(20, 'x'), AttachmentProperties(), 1, 2);
    test_support::LogCapture log;

    emitEvent(AttachmentUploadTaskCreatedEngineEvent(AttachmentUploadTask(), orphan));
    emitEvent(AttachmentUploadTaskUpdatedEngineEvent(AttachmentUploadTask(), AttachmentUploadTask()));
    emitEvent(AttachmentUploadTaskDeletedEngineEvent(AttachmentUploadTask()));
    emitEvent(AttachmentDownloadTaskCreatedEngineEvent(AttachmentDownloadTask(), orphan));
    emitEvent(AttachmentDownloadTaskUpdatedEngineEvent(AttachmentDownloadTask(), AttachmentDownloadTask()));
    emitEvent(AttachmentDownloadTaskDeletedEngineEvent(AttachmentDownloadTask()));
    emitEvent(LocalDataItemCreatedEngineEvent(LocalDataItem()));
    emitEvent(LocalDataItemDeletedEngineEvent(LocalDataItem()));
    emitEvent(TextMessagesMarkedAsReadEngineEvent(1));
    emitEvent(AttachmentUpdatedEngineEvent(orphan, orphan));
    // A different missing id than the orphan's, so that the log shows each of the two events
    // failing on its own lookup.
    emitEvent(AttachmentDeletedEngineEvent(501, 998));
    // That nothing was sent can be seen only by waiting, because a message may be delayed or still
    // on its way.
    processEventsFor(300);

    for (qsizetype i = 0; i < clients().size(); ++i)
        EXPECT_EQ(clients()[i].client->messages().size(), before[i]) << i;
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("TextMessage not found by textMessageId= 999")));
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("TextMessage not found by textMessageId= 998")));
}

TEST_F(EngineEventHandlerTest, ANewUserJoinsEveryRoomMarkedForAutomaticMembership)
{
    RoomProperties autoJoin;
    autoJoin.setAutoAddNewUsersToThisRoom(true);
    storage()->roomDao()->insertOrReplaceRoom(Room(20, RoomType::Public, QStringLiteral("all"), autoJoin, 1, 2));
    storage()->roomDao()->insertOrReplaceRoom(Room(21, RoomType::Public, QStringLiteral("news"), autoJoin, 1, 2));
    storage()->roomDao()->insertOrReplaceRoom(Room(22, RoomType::Private, QString(), autoJoin, 1, 2));
    // Room 23 lacks the flag and must be missing from the new user's rooms, whereas room 22 shows
    // that a private room with the flag is joined like a public one.
    storeRooms({23});
    startServer();

    const qint64 userId = 50;
    engine()->userEngine()->createUser(User(userId, QStringLiteral("newcomer"), QStringLiteral("hash"),
                                            UserStatus::Active, false, UserProperties(), 1, 1));

    UserToRoomRelationEngine* relations = engine()->userToRoomRelationEngine();
    // No events are processed between the creation and this check, so the relations must exist as
    // soon as createUser returns.
    EXPECT_EQ(relations->roomIdsByUserId(userId), (FlatSet<qint64>{20, 21, 22}));
    for (qint64 roomId : {20, 21, 22}) {
        // The comparison includes the properties: an automatic membership starts with the default
        // ones.
        const UserToRoomRelation relation = relations->findUserToRoomRelationByUserIdAndRoomId(userId, roomId);
        EXPECT_EQ(relation, UserToRoomRelation(userId, roomId, UserToRoomRelationProperties())) << roomId;
    }
}

TEST_F(EngineEventHandlerTest, NameHashAndStatusChangesCloseTheUsersSessionsAfterTheDelayOthersCloseNothing)
{
    startServer();
    const User original = engine()->userEngine()->findUserByUserId(1);
    ASSERT_FALSE(original.isNull());
    // Builds a full replacement for user 1 from the original, not from the previous row. A row
    // must therefore repeat the values set by the rows before it, or it would change them back.
    const auto changed = [&](const QString& name, const QString& hash, const UserStatus& status, bool isAdmin,
                             const QString& firstName) {
        UserProperties properties = original.properties();
        properties.setFirstName(firstName);
        return User(1, name, hash, status, isAdmin, properties, original.createdUtcMillis(), 99);
    };
    struct Row
    {
        const char* name;
        User user;
        bool closes;
    };
    // Each user differs from the one before in a single field, so the field named by the row alone
    // decides the outcome. The row "name", for example, keeps the hash "other" that the row above
    // it introduced.
    const QList<Row> rows = {
        {"profile", changed(original.userName(), original.passwordHash(), UserStatus::Active, false, "Ann"), false},
        {"administrator flag", changed(original.userName(), original.passwordHash(), UserStatus::Active, true, "Ann"),
         false},
        {"password hash", changed(original.userName(), QStringLiteral("other"), UserStatus::Active, true, "Ann"), true},
        {"name", changed(QStringLiteral("renamed"), QStringLiteral("other"), UserStatus::Active, true, "Ann"), true},
        {"suspended", changed(QStringLiteral("renamed"), QStringLiteral("other"), UserStatus::Suspended, true, "Ann"),
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UserSession* desktop = createSession(1, ClientType::Windows);
        // Only the session with a device token leaves a snapshot, hence two sessions but a count
        // of 1 below.
        UserSession* phone = createSession(1, ClientType::Android, QStringLiteral("token"));
        const Client client = bind(desktop);
        const Client other = bind(createSession(2, ClientType::Windows));
        processEventsFor(50);
        // The phone's snapshot exists from its creation on.
        ASSERT_EQ(snapshotCount(1), 1);

        QElapsedTimer timer;
        timer.start();
        engine()->userEngine()->updateUser(row.user);
        // The notice is due for each kind of change, and for a closing row it has to reach the
        // client before its connection is cut.
        EXPECT_TRUE(waitForCounts({client}, NetworkMessageType::DataSyncRequiredEvent, {1}));
        if (!row.closes) {
            // Waits longer than the one second after which sessions are closed, so a wrongly
            // scheduled closing would show.
            processEventsFor(1200);
            EXPECT_EQ(pool()->userSessionsByUserId(1).size(), 2);
            EXPECT_TRUE(client.client->isConnected());
            EXPECT_EQ(snapshotCount(1), 1);
            // Nothing closed these sessions, so they are removed by hand. Otherwise the next row
            // would find four sessions of user 1 instead of two.
            delete desktop;
            delete phone;
        } else {
            // The snapshots go at once, the sessions a second later, closing their connections.
            EXPECT_TRUE(snapshotCount(1) == 0);
            // Still both sessions: only the snapshots may be gone at this point.
            EXPECT_EQ(pool()->userSessionsByUserId(1).size(), 2);
            EXPECT_TRUE(client.client->waitForDisconnected(3000));
            // The lower limit is 100 ms under the one second delay, which leaves room for a timer
            // that fires early.
            EXPECT_GE(timer.elapsed(), 900);
            EXPECT_TRUE(waitFor([&] { return pool()->userSessionsByUserId(1).isEmpty(); }));
        }
        EXPECT_EQ(pool()->userSessionsByUserId(2).size(), 1);
        EXPECT_TRUE(other.client->isConnected());
        // User 2's session survives each row, so it is deleted here to keep the count of 1 valid
        // for the next one.
        delete pool()->userSessionsByUserId(2).first();
        processEventsFor(50);
    }
}

TEST_F(EngineEventHandlerTest, NewMessagesAreHandedToThePushSenderOnlyForEligibleSessions)
{
    storeUsers({4, 5, 6, 7});
    for (qint64 userId : {4, 5, 6, 7})
        storeRelation(userId, kRoomId);
    UserToRoomRelationProperties muted;
    muted.setNotificationsMuted(true);
    // Replaces the plain relation stored for user 5 by the loop above, so muting is the only thing
    // that sets this user apart from user 4.
    storage()->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(UserToRoomRelation(5, kRoomId, muted));
    startServer();
    // The current options are read first because the platforms' custom options are passed on
    // unchanged in both calls that set new ones.
    ServerPushNotificationOptions options = engine()->serverPropertyEngine()->serverPushNotificationOptions();
    engine()->serverPropertyEngine()->setServerPushNotificationOptions(ServerPushNotificationOptions(
        true, true, false, false, options.customPushOptionsForAndroid(), options.customPushOptionsForIOS()));
    ASSERT_TRUE(engine()->serverPropertyEngine()->serverPushNotificationOptions().isPushNotificationsEnabledForAndroidOrIOS());

    // Pushes are wanted for two statuses, Available and Away. Away has to be included since the
    // eligible session has no connection.
    const UserPushNotificationOptions available(true, FlatSet<qint8>{qint8(PresenceStatus::Available), qint8(PresenceStatus::Away)});
    // Makes a phone session whose token and push options are chosen by the caller, so that each
    // session below can fail for one reason.
    const auto session = [&](qint64 userId, const QString& token, const UserPushNotificationOptions& pushOptions) {
        UserSession* created = createSession(userId, ClientType::iOS, token);
        created->setUserPushNotificationOptions(pushOptions);
        return created;
    };
    // The author on another device; no token; a muted room; a status outside the list; push off.
    session(1, QStringLiteral("author-phone"), available);
    session(2, QString(), available);
    session(5, QStringLiteral("muted"), available);
    session(6, QStringLiteral("sleeping"), available);
    // Sleeping is not among the two statuses listed in the options, which is the only reason to
    // pass over user 6.
    m_server->presenceStatusManager()->setUserDefinedPresenceStatus(6, PresenceStatus::Sleeping);
    // Away is in the list here, so it is the switch set to false, not the status, that rules this
    // session out.
    session(7, QStringLiteral("off"), UserPushNotificationOptions(false, FlatSet<qint8>{qint8(PresenceStatus::Away)}));
    // The one eligible session: Away, as it has no connection.
    session(4, QStringLiteral("eligible"), available);
    processEventsFor(50);

    const qint64 textMessageId = storeTextMessage(1);
    // The hand-over is checked without running the event loop, so it has to happen within the
    // creation of the message.
    ASSERT_EQ(pushRecorder()->handOvers().size(), 1);
    EXPECT_EQ(pushRecorder()->handOvers()[0].userId, 4);
    EXPECT_EQ(pushRecorder()->handOvers()[0].textMessageId, textMessageId);

    // With pushes off for both platforms not even the eligible session is handed over.
    engine()->serverPropertyEngine()->setServerPushNotificationOptions(ServerPushNotificationOptions(
        false, false, false, false, options.customPushOptionsForAndroid(), options.customPushOptionsForIOS()));
    // The recorder keeps its earlier entry, so a size that stays at 1 means that this message
    // added none.
    storeTextMessage(1);
    EXPECT_EQ(pushRecorder()->handOvers().size(), 1);
}
