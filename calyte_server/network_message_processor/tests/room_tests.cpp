/*
 * Exercises the server's room requests end to end: creating, cloning, changing, deleting and
 * clearing rooms, and changing memberships. Each test starts from a fresh fixture with a running
 * server and four connected clients, prepares state through the engine or the storage, sends a
 * request and compares the answer with what the engine then holds. Requests travel either over a
 * client connection, where the permission table applies, or straight to a handler through the
 * facade, which shows the handler's own refusals. The event recorder, the log capture and the
 * notices queued at the clients are shared within a test, so they have to be emptied or created
 * just before the step they are to judge.
 */
#include "ProcessorServerFixture.h"

#include "EngineEventType.h"
#include "LogCapture.h"
#include "NetworkMessageClasses.h"
#include "RequestHandler.h"
#include "RoomEngine.h"
#include "RoomPictureEngine.h"
#include "TextMessage.h"
#include "TextMessageEngine.h"
#include "TestUtil.h"
#include "UserToRoomRelationEngine.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using network_message_processor_impl::RequestHandler;
using test_support::LogCapture;
using test_support::waitFor;

namespace {

// One day in milliseconds: 24 * 60 * 60 * 1000 = 86400000.
constexpr qint64 DayMillis = 86400000;

// Exactly one permission differs from the fully granted set, so a comparison also fails when a
// handler stores all-granted permissions instead of the ones it was given.
RoomPermissions mixedPermissions()
{
    RoomPermissions permissions = RoomPermissions::allGranted();
    permissions.setCanSendFilesIntoRoomInMainThread(PermissionState::Denied);
    return permissions;
}

// The administrator 1, the suspended administrator 2, the plain member 3, the outsider 4 and the
// moderator 5 of the test data (room 10: 1, 3 and moderator 5; room 11: 3), each on a TLS
// connection of a session of his own.
class RoomRequestTest : public ProcessorServerFixture
{
protected:
    // The base fixture has to be set up before the server starts, and the server has to run before
    // a client can connect. User 2 gets no client here.
    void SetUp() override
    {
        ProcessorServerFixture::SetUp();
        startServer();
        m_admin = connectClient(1);
        m_member = connectClient(3);
        m_outsider = connectClient(4);
        m_moderator = connectClient(5);
    }

    // The one answer to the request, of the type R; null otherwise.
    template <typename R>
    static QSharedPointer<R> ask(const Client& client, const Request& request)
    {
        const auto received = exchange(client.client, request);
        // A non-fatal check, because the fatal gtest macros cannot be used in a function that
        // returns a value. Callers therefore have to test the returned pointer with ASSERT_NE
        // before they use it.
        EXPECT_EQ(received.size(), 1) << request.toString().toStdString();
        // The type is compared before the static cast below, which checks nothing itself. An
        // answer of another type gives null, but only a wrong number of answers is reported here.
        if (received.size() != 1 || received.first()->type() != R().type())
            return {};
        return received.first().template staticCast<R>();
    }

    // The error text of the one answer, "<no answer>" when there is none.
    static QString errorOf(const Client& client, const Request& request)
    {
        const auto received = exchange(client.client, request);
        // More than one message counts as no answer too. An empty result thus means exactly one
        // response without an error text, and a lost answer cannot pass for success.
        if (received.size() != 1 || !received.first()->isResponse())
            return QStringLiteral("<no answer>");
        return received.first().staticCast<Response>()->error().errorText();
    }

    // Through the facade, past the permission table, as the Web API reaches a handler.
    QSharedPointer<Response> viaFacade(const Request& request, qint64 userId) const
    {
        // The user id is handed in directly instead of coming from a session, so the outcome
        // depends on the handler alone. No handler for the request gives a null response.
        RequestHandler* handler = m_processor->tryCreateRequestHandler(request, userId, QByteArray());
        if (handler == nullptr)
            return {};
        QSharedPointer<Response> response;
        // The lambda writes to a local variable, so the handler has to emit the signal before
        // startAndDeleteLater() returns; otherwise the result stays null. The shared pointer takes
        // ownership of the created response.
        QObject::connect(handler, &RequestHandler::responseCreated,
                         [&response](Response* created) { response.reset(created); });
        handler->startAndDeleteLater();
        return response;
    }

    QString facadeErrorOf(const Request& request, qint64 userId) const
    {
        const QSharedPointer<Response> response = viaFacade(request, userId);
        return response.isNull() ? QStringLiteral("<no answer>") : response->error().errorText();
    }

    // Takes every notice received so far, so that the next wait sees only new ones.
    static void dropDataSyncNotices(const Client& client)
    {
        // With a timeout of 0 the loop ends at the first call that finds nothing. It removes only
        // what has already arrived, not a notice that is still on its way.
        while (client.client->waitFor<DataSyncRequiredEvent>(0) != nullptr) {
        }
    }

    // An unknown id gives a null room, which the tests use to show that a room was deleted or
    // never stored.
    Room room(qint64 roomId) const { return engine()->roomEngine()->findRoomByRoomId(roomId); }
    UserToRoomRelation relation(qint64 userId, qint64 roomId) const
    {
        return engine()->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    }
    // Replaces the whole set of properties, not single flags. It goes through the engine, so a
    // test that compares recorded events has to clear the recorder after this call.
    void setRelation(qint64 userId, qint64 roomId, const UserToRoomRelationProperties& properties) const
    {
        engine()->userToRoomRelationEngine()->updateUserToRoomRelation(UserToRoomRelation(userId, roomId, properties));
    }
    bool textExists(qint64 textMessageId) const
    {
        return !engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId).isNull();
    }

    Client m_admin;
    Client m_member;
    Client m_outsider;
    Client m_moderator;
};

// Pinned is left out on purpose of the name: archived is set here, and the archive and pin
// requests never leave both flags on.
UserToRoomRelationProperties everySettingChanged()
{
    UserToRoomRelationProperties properties;
    properties.setModerator(true);
    properties.setArchived(true);
    properties.setNotificationsMuted(true);
    properties.setPersonalRoomPermissions(mixedPermissions());
    return properties;
}

TEST_F(RoomRequestTest, APublicRoomGetsTheTrimmedNameAndItsCreatorAsModerator)
{
    // A second connection of the moderator's own session is told as well.
    const Client second = connectClient(5);
    struct Case
    {
        QString name;
        QString error;
        QString storedName;
    };
    // The null name and the blank one end in the same refusal. In the last case both the leading
    // space and the trailing space and tab go: " Team \t" is stored as "Team".
    const QList<Case> cases = {
        {QStringLiteral("   "), QStringLiteral("Room name is empty."), QString()},
        {QString(), QStringLiteral("Room name is empty."), QString()},
        {QStringLiteral(" Team \t"), QString(), QStringLiteral("Team")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Both connections are emptied in each round, so the notices awaited at the end of the
        // round can only stem from this creation.
        dropDataSyncNotices(m_moderator);
        dropDataSyncNotices(second);
        // Read before the request, as it is the id a room would get. After a refusal the test
        // looks it up to show that no room was stored under it.
        const qint64 nextId = engine()->roomEngine()->nextRoomId();
        const auto response = ask<CreatePublicRoomResponse>(m_moderator, CreatePublicRoomRequest(11, c.name));
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->error().errorText(), c.error);
        if (!c.error.isEmpty()) {
            EXPECT_EQ(response->createdRoomId(), -1);
            EXPECT_TRUE(room(nextId).isNull());
            continue;
        }
        const Room created = room(response->createdRoomId());
        ASSERT_FALSE(created.isNull());
        EXPECT_EQ(created.roomName(), c.storedName);
        EXPECT_EQ(created.roomType(), RoomType::Public);
        EXPECT_EQ(created.properties(), RoomProperties());
        UserToRoomRelationProperties moderator;
        moderator.setModerator(true);
        // Comparing the complete set also proves that nobody but the creator, user 5, was added to
        // the new room.
        EXPECT_EQ(engine()->userToRoomRelationEngine()->userToRoomRelationsByRoomId(created.roomId()),
                  UserToRoomRelationSet({UserToRoomRelation(5, created.roomId(), moderator)}));
        EXPECT_NE(m_moderator.client->waitFor<DataSyncRequiredEvent>(), nullptr);
        EXPECT_NE(second.client->waitFor<DataSyncRequiredEvent>(), nullptr);
    }
}

TEST_F(RoomRequestTest, APrivateRoomIsMadeOnceAndReopenedOnlyAfterItsArchiving)
{
    const auto made = ask<CreatePrivateRoomResponse>(m_member, CreatePrivateRoomRequest(21, 4));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->error().hasError());
    const qint64 roomId = made->createdRoomId();
    ASSERT_GT(roomId, 0);
    EXPECT_EQ(room(roomId).roomType(), RoomType::Private);
    EXPECT_EQ(engine()->userToRoomRelationEngine()->userIdsByRoomId(roomId), FlatSet<qint64>({3, 4}));

    // While the asking user's relation is still active, a second request is refused instead of
    // returning the id of the existing room.
    EXPECT_EQ(errorOf(m_member, CreatePrivateRoomRequest(22, 4)),
              QStringLiteral("UserToRoomRelationState::Abandoned expected"));
    // The other member asks from his side of the same room.
    EXPECT_EQ(errorOf(m_outsider, CreatePrivateRoomRequest(23, 3)),
              QStringLiteral("UserToRoomRelationState::Abandoned expected"));

    // Only user 3 archives the room. The moderator, muting and permission values are changed as
    // well, so the later comparison with default properties shows that reopening resets all of
    // them and not just the archived flag.
    setRelation(3, roomId, everySettingChanged());
    // Drops the event of the preparation above, which has the same type as the one expected from
    // reopening.
    recorder()->clear();
    const auto reopened = ask<CreatePrivateRoomResponse>(m_member, CreatePrivateRoomRequest(24, 4));
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(reopened->error().hasError());
    EXPECT_EQ(reopened->createdRoomId(), roomId);
    EXPECT_EQ(relation(3, roomId).properties(), UserToRoomRelationProperties());
    EXPECT_EQ(relation(4, roomId).properties(), UserToRoomRelationProperties());
    // A single update event means that the existing relation of user 3 was reset: no room was
    // created, and the relation of user 4 was not written.
    EXPECT_EQ(recorder()->types(), QList<EngineEventType>{EngineEventType::UserToRoomRelationUpdated});

    // A user id that names nobody: no room, no error.
    const int roomsBefore = int(engine()->roomEngine()->allRooms().size());
    const auto nobody = ask<CreatePrivateRoomResponse>(m_member, CreatePrivateRoomRequest(25, 999));
    ASSERT_NE(nobody, nullptr);
    EXPECT_FALSE(nobody->error().hasError());
    // The id is 0 here, while a refused public room answers with -1, so a caller cannot recognise
    // a missing room by one value alone.
    EXPECT_EQ(nobody->createdRoomId(), 0);
    EXPECT_EQ(int(engine()->roomEngine()->allRooms().size()), roomsBefore);
}

TEST_F(RoomRequestTest, ACloneCarriesEveryMemberWithHisSettingsAndDefaultRoomProperties)
{
    UserToRoomRelationProperties memberSettings;
    memberSettings.setArchived(true);
    memberSettings.setNotificationsMuted(true);
    memberSettings.setPersonalRoomPermissions(mixedPermissions());
    // User 3 gets settings without the moderator flag and user 1 gets only the pin. Each member of
    // the source thus has different properties, and a mix-up between members would show in the
    // clone.
    setRelation(3, 10, memberSettings);
    UserToRoomRelationProperties pinned;
    pinned.setPinned(true);
    setRelation(1, 10, pinned);
    Room source = room(10);
    RoomProperties sourceProperties = source.properties();
    sourceProperties.setAutoAddNewUsersToThisRoom(true);
    sourceProperties.setCanUserSelfRemoveFromThisRoom(false);
    // Both flags now differ from their defaults; without that, the check for default properties on
    // the clone could not tell a reset from a copy. The last two arguments are the creation and
    // last-modified times.
    engine()->roomEngine()->updateRoom(Room(10, RoomType::Public, source.roomName(), sourceProperties, 10, 20));

    // The administrator, a plain member of the source, becomes moderator of the clone.
    const auto response =
        ask<ClonePublicRoomResponse>(m_admin, ClonePublicRoomRequest(31, 10, QStringLiteral(" Copy")));
    ASSERT_NE(response, nullptr);
    EXPECT_FALSE(response->error().hasError());
    const Room clone = room(response->createdRoomId());
    ASSERT_FALSE(clone.isNull());
    EXPECT_NE(clone.roomId(), 10);
    // The leading space stays: cloning stores the name as given, unlike the creation of a public
    // room, which trims it.
    EXPECT_EQ(clone.roomName(), QStringLiteral(" Copy"));
    EXPECT_EQ(clone.roomType(), RoomType::Public);
    EXPECT_EQ(clone.properties(), RoomProperties());
    // The cloning user keeps his own settings from the source and gains the moderator flag on top,
    // so user 1 ends up both pinned and moderator.
    UserToRoomRelationProperties adminSettings = pinned;
    adminSettings.setModerator(true);
    UserToRoomRelationProperties moderatorSettings;
    moderatorSettings.setModerator(true);
    EXPECT_EQ(engine()->userToRoomRelationEngine()->userToRoomRelationsByRoomId(clone.roomId()),
              UserToRoomRelationSet({UserToRoomRelation(1, clone.roomId(), adminSettings),
                                     UserToRoomRelation(3, clone.roomId(), memberSettings),
                                     UserToRoomRelation(5, clone.roomId(), moderatorSettings)}));
    // The source keeps what it had.
    EXPECT_EQ(relation(1, 10).properties(), pinned);

    // Sent through the facade so that the text is the handler's own and not one of the permission
    // table.
    EXPECT_EQ(facadeErrorOf(ClonePublicRoomRequest(32, 99, QStringLiteral("x")), 1),
              QStringLiteral("Room not found by roomId=99."));
    // A source without members gives a room the engine does not store: no id of a missing room.
    storage()->roomDao()->insertOrReplaceRoom(
        Room(12, RoomType::Public, QStringLiteral("empty"), RoomProperties(), 10, 20));
    // Taken before the request for the same reason as in the creation test: it is the id under
    // which the failed clone must not be found.
    const qint64 nextId = engine()->roomEngine()->nextRoomId();
    const QSharedPointer<Response> empty = viaFacade(ClonePublicRoomRequest(33, 12, QStringLiteral("y")), 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->error().errorText(), QStringLiteral("Cannot create room in database."));
    EXPECT_EQ(empty.staticCast<ClonePublicRoomResponse>()->createdRoomId(), -1);
    EXPECT_TRUE(room(nextId).isNull());
}

TEST_F(RoomRequestTest, RoomChangesWriteWhatDiffersAndRefuseUnknownRooms)
{
    // Captured by reference in the table below, so this copy has to outlive the loop. It holds the
    // permissions as they were before the first case.
    const RoomPermissions stored = room(10).properties().specificRoomPermissions();
    // Names the sender together with the route. The unknown room 99 is asked for through the
    // facade, so that the handler's refusal is seen rather than that of the permission table.
    enum class Via { Moderator, Member, FacadeAdmin };
    struct Case
    {
        const char* label;
        Via via;
        QSharedPointer<Request> request;
        QString error;
        bool writes;
        // Evaluated only for cases that write. The others are compared with the whole earlier room
        // instead.
        std::function<bool(const Room&)> stored;
    };
    const QString unknown = QStringLiteral("Room not found by roomId=99.");
    const QString name = QStringLiteral("  Spaced  name ");
    // A filler for the cases that write nothing; the loop never calls it for them.
    const auto same = [](const Room&) { return true; };
    // The order matters, since the cases share room 10 and its name and properties carry over. The
    // "as it is" cases need the initial flags and must come before those that switch them. Setting
    // a flag to its present value writes nothing, whereas setting equal permissions still writes:
    // "permissions as they are" expects an update event.
    const QList<Case> cases = {
        {"delete unknown", Via::FacadeAdmin, QSharedPointer<Request>(new DeleteRoomRequest(1, 99)), unknown, false,
         same},
        {"rename unknown", Via::FacadeAdmin, QSharedPointer<Request>(new RenamePublicRoomRequest(2, 99, name)), unknown,
         false, same},
        {"permissions unknown", Via::FacadeAdmin,
         QSharedPointer<Request>(new SetSpecificRoomPermissionsRequest(3, 99, stored)), unknown, false, same},
        {"flag unknown", Via::FacadeAdmin, QSharedPointer<Request>(new SetAutoAddNewUsersToRoomRequest(4, 99, true)),
         unknown, false, same},
        {"picture unknown", Via::FacadeAdmin,
         QSharedPointer<Request>(new SetRoomPictureRequest(5, 99, QByteArray("png"))), unknown, false, same},
        {"member renames", Via::Member, QSharedPointer<Request>(new RenamePublicRoomRequest(6, 10, name)),
         QStringLiteral("Permission denied: Moderator or admin rights required."), false, same},
        {"rename", Via::Moderator, QSharedPointer<Request>(new RenamePublicRoomRequest(7, 10, name)), QString(), true,
         [&](const Room& r) { return r.roomName() == name; }},
        {"auto-add as it is", Via::Moderator,
         QSharedPointer<Request>(new SetAutoAddNewUsersToRoomRequest(8, 10, false)), QString(), false, same},
        {"self-add as it is", Via::Moderator,
         QSharedPointer<Request>(new SetCanUsersSelfAddToRoomRequest(9, 10, false)), QString(), false, same},
        {"self-remove as it is", Via::Moderator,
         QSharedPointer<Request>(new SetCanUsersSelfRemoveFromRoomRequest(10, 10, true)), QString(), false, same},
        {"auto-add on", Via::Moderator, QSharedPointer<Request>(new SetAutoAddNewUsersToRoomRequest(11, 10, true)),
         QString(), true, [](const Room& r) { return r.properties().autoAddNewUsersToThisRoom(); }},
        {"self-add on", Via::Moderator, QSharedPointer<Request>(new SetCanUsersSelfAddToRoomRequest(12, 10, true)),
         QString(), true, [](const Room& r) { return r.properties().canUserSelfAddToThisRoom(); }},
        {"self-remove off", Via::Moderator,
         QSharedPointer<Request>(new SetCanUsersSelfRemoveFromRoomRequest(13, 10, false)), QString(), true,
         [](const Room& r) { return !r.properties().canUserSelfRemoveFromThisRoom(); }},
        {"permissions as they are", Via::Moderator,
         QSharedPointer<Request>(new SetSpecificRoomPermissionsRequest(14, 10, stored)), QString(), true,
         [&](const Room& r) { return r.properties().specificRoomPermissions() == stored; }},
        {"other permissions", Via::Moderator,
         QSharedPointer<Request>(new SetSpecificRoomPermissionsRequest(15, 10, mixedPermissions())), QString(), true,
         [](const Room& r) {
             // The two flags were changed by the earlier "auto-add on" and "self-remove off"
             // cases. Checking them here shows that storing permissions leaves the other room
             // properties alone.
             return r.properties().specificRoomPermissions() == mixedPermissions()
                 && r.properties().autoAddNewUsersToThisRoom() && !r.properties().canUserSelfRemoveFromThisRoom();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Stored rooms carry the last-modified time 20, so any write shows.
        storage()->roomDao()->insertOrReplaceRoom(Room(10, RoomType::Public, room(10).roomName(), room(10).properties(),
                                                       10, 20));
        const Room before = room(10);
        // Cleared after the room is put back and before the request, so the list holds the events
        // of this case only.
        recorder()->clear();
        LogCapture log;
        // Taken before the request: a written room must carry a time no earlier than this, which
        // the reset value 20 cannot satisfy.
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        QString error;
        switch (c.via) {
        case Via::Moderator:
            error = errorOf(m_moderator, *c.request);
            break;
        case Via::Member:
            error = errorOf(m_member, *c.request);
            break;
        case Via::FacadeAdmin:
            error = facadeErrorOf(*c.request, 1);
            break;
        }
        EXPECT_EQ(error, c.error);
        const Room after = room(10);
        if (c.writes) {
            EXPECT_EQ(recorder()->types(), QList<EngineEventType>{EngineEventType::RoomUpdated});
            EXPECT_GE(after.lastModifiedUtcMillis(), start);
            EXPECT_EQ(after.createdUtcMillis(), 10);
            EXPECT_TRUE(c.stored(after)) << after.toString().toStdString();
        } else {
            EXPECT_TRUE(recorder()->types().isEmpty());
            EXPECT_EQ(after, before);
        }
        // Only the flag step logs a missing room.
        const bool logsMissing = c.error == unknown && QString::fromLatin1(c.label) == QStringLiteral("flag unknown");
        // Compares in both directions: the line must be there for the one case and absent for the
        // others. Each round has its own capture, so a line from an earlier case cannot count.
        EXPECT_EQ(log.messages(QtCriticalMsg).contains(unknown), logsMissing);
    }
}

TEST_F(RoomRequestTest, ARoomPictureReachesTheMembersAndEmptyDataRemovesIt)
{
    // The length is given explicitly: 1 byte for the escape, 3 for "PNG", then 1 + 7 + 1 + 5 for "
    // picture bytes", 18 in all. The escape ends before the P, which is no hex digit.
    const QByteArray picture("\x89PNG picture bytes", 18);
    const auto set = ask<SetRoomPictureResponse>(m_moderator, SetRoomPictureRequest(41, 10, picture));
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->error().hasError());
    EXPECT_EQ(engine()->roomPictureEngine()->findRoomPictureByRoomId(10).imageData(), picture);
    const auto changed = m_member.client->waitFor<RoomPictureChangedEvent>();
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->roomPicture().roomId(), 10);
    EXPECT_EQ(changed->roomPicture().imageData(), picture);
    const auto stored = ask<RoomPictureResponse>(m_member, RoomPictureRequest(43, 10, -1));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->status(), RoomPictureResponse::CreatedOrUpdated);
    EXPECT_EQ(stored->roomPicture().imageData(), picture);

    // Removal has no request of its own; it is the same request with empty image data, and it is
    // answered without an error.
    const auto removed = ask<SetRoomPictureResponse>(m_moderator, SetRoomPictureRequest(42, 10, QByteArray()));
    ASSERT_NE(removed, nullptr);
    EXPECT_FALSE(removed->error().hasError());
    EXPECT_TRUE(engine()->roomPictureEngine()->findRoomPictureByRoomId(10).isNull());
    // The first wait took the event of the upload, so this one sees the removal. Members recognise
    // a removal by the empty image data.
    const auto gone = m_member.client->waitFor<RoomPictureChangedEvent>();
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(gone->roomPicture().imageData().isEmpty());
    const auto none = ask<RoomPictureResponse>(m_member, RoomPictureRequest(44, 10, -1));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->status(), RoomPictureResponse::StatusNotFound);
}

TEST_F(RoomRequestTest, DeletingARoomLogsWhoDeletedIt)
{
    // Has to exist before the request is sent, because the line is logged while the request is
    // handled.
    LogCapture log;
    const auto response = ask<DeleteRoomResponse>(m_moderator, DeleteRoomRequest(51, 10));
    ASSERT_NE(response, nullptr);
    EXPECT_FALSE(response->error().hasError());
    EXPECT_TRUE(room(10).isNull());
    // The room's text messages disappear together with the room.
    EXPECT_FALSE(textExists(100));
    EXPECT_TRUE(log.messages(QtDebugMsg).contains(QStringLiteral("Room Deleted, room ID: '10', user 'moderator'")));
}

TEST_F(RoomRequestTest, ClearingAHistoryByAgeFollowsItsAnswer)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    TextMessageEngine* texts = engine()->textMessageEngine();
    // The creation time is passed twice, as the creation and the last-modified time, so neither
    // makes a message look younger than intended.
    const auto store = [&](qint64 id, qint64 roomId, qint64 parentId, qint64 created) {
        texts->createTextMessage(TextMessage(id, 3, roomId, parentId, TextMessageType::Regular,
                                             TextMarkupType::TextPlain, QStringLiteral("old"),
                                             TextMessageProperties(), created, created));
    };
    // Two days old against the limit of one day in the request below, so this message is due for
    // clearing.
    store(300, 10, 0, now - 2 * DayMillis);
    // A recent comment goes with its old top-level message.
    store(301, 10, 300, now - 60000);
    // Just as old as message 300 but in room 11. It must survive, which shows that clearing keeps
    // to the requested room.
    store(310, 11, 0, now - 2 * DayMillis);

    QElapsedTimer sinceRequest;
    // A value of -1 means that the clearing has not happened yet; the wait below relies on any
    // real elapsed time being 0 or more.
    qint64 clearedAfter = -1;
    QObject::connect(engine(), &Engine::engineEvent, m_server.get(), [&](const EngineEvent& event) {
        if (event.type() == EngineEventType::ChatHistoryCleared)
            clearedAfter = sinceRequest.elapsed();
    });
    dropDataSyncNotices(m_member);
    // Started before sending, so the measured span covers the whole delay and the event handler
    // never reads a timer that was not started.
    sinceRequest.start();
    m_moderator.client->send(ClearChatHistoryRequest(61, 10, DayMillis, TimeRange()));
    const auto response = m_moderator.client->waitFor<ClearChatHistoryResponse>();
    ASSERT_NE(response, nullptr);
    EXPECT_FALSE(response->error().hasError());
    ASSERT_TRUE(waitFor([&] { return clearedAfter >= 0; }));
    // Coarse timers may fire up to 5 % early.
    EXPECT_GE(clearedAfter, 95);
    EXPECT_FALSE(textExists(300));
    EXPECT_FALSE(textExists(301));
    for (qint64 kept : {100, 104, 106, 310})
        EXPECT_TRUE(textExists(kept)) << kept;
    // The members are told after the answer.
    const auto notice = m_moderator.client->waitFor<DataSyncRequiredEvent>();
    ASSERT_NE(notice, nullptr);
    const auto& messages = m_moderator.client->messages();
    // The list keeps the order of arrival, so a smaller index means received earlier. Both
    // pointers are cast to the common base type because the list holds that type.
    EXPECT_LT(messages.indexOf(response.staticCast<NetworkMessage>()),
              messages.indexOf(notice.staticCast<NetworkMessage>()));
    EXPECT_NE(m_member.client->waitFor<DataSyncRequiredEvent>(), nullptr);
}

TEST_F(RoomRequestTest, AClearingRequestWithoutOneSourceClearsNothing)
{
    // The message is two days old, so the age of one day and the range from 0 to now would each
    // remove it. Its survival shows that neither request cleared anything.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    engine()->textMessageEngine()->createTextMessage(TextMessage(300, 3, 10, 0, TextMessageType::Regular,
                                                                 TextMarkupType::TextPlain, QStringLiteral("old"),
                                                                 TextMessageProperties(), now - 2 * DayMillis,
                                                                 now - 2 * DayMillis));
    struct Case
    {
        const char* label;
        ClearChatHistoryRequest request;
        QString logLine;
    };
    // Both sources reach a handler only from inside the server: a received body keeps one.
    const QList<Case> cases = {
        {"neither", ClearChatHistoryRequest(71, 10, -1, TimeRange()), QStringLiteral("No source of truth")},
        {"both", ClearChatHistoryRequest(72, 10, DayMillis, TimeRange(0, now)),
         QStringLiteral("Two different sources of truth")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        const QSharedPointer<Response> response = viaFacade(c.request, 5);
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->type(), NetworkMessageType::ClearChatHistoryResponse);
        // The answer carries no error even though nothing will be cleared. Only the critical log
        // line tells the two cases from a normal request.
        EXPECT_FALSE(response->error().hasError());
        EXPECT_TRUE(log.messages(QtCriticalMsg).contains(c.logLine));
    }
    // A later clearing of another room with the same delay runs after both.
    recorder()->clear();
    // An age of 0 is a real limit, unlike -1, and makes every older message of room 11 due. This
    // request therefore does clear.
    ASSERT_NE(viaFacade(ClearChatHistoryRequest(73, 11, 0, TimeRange()), 1), nullptr);
    ASSERT_TRUE(waitFor([&] { return recorder()->types().contains(EngineEventType::ChatHistoryCleared); }));
    // Exactly one event, that of room 11: a clearing started by either earlier request would have
    // added its own by now.
    EXPECT_EQ(recorder()->types(), QList<EngineEventType>{EngineEventType::ChatHistoryCleared});
    EXPECT_TRUE(textExists(300));
    EXPECT_FALSE(textExists(110));
}

TEST_F(RoomRequestTest, MembershipsAreAddedRemovedAndChangedForTheirOwnUserAndRoom)
{
    // Two more public rooms that the administrator moderates.
    for (qint64 roomId : {12, 13}) {
        storage()->roomDao()->insertOrReplaceRoom(
            Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), RoomProperties(), 10, 20));
        // The settings include the moderator flag, which makes user 1 a moderator of both rooms.
        storage()->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
            UserToRoomRelation(1, roomId, everySettingChanged()));
    }

    dropDataSyncNotices(m_member);
    dropDataSyncNotices(m_outsider);
    const auto added = ask<AddUserToPublicRoomResponse>(m_moderator, AddUserToPublicRoomRequest(81, 4, 10));
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->error().hasError());
    EXPECT_EQ(relation(4, 10), UserToRoomRelation(4, 10, UserToRoomRelationProperties()));
    EXPECT_NE(m_member.client->waitFor<DataSyncRequiredEvent>(), nullptr);
    EXPECT_NE(m_outsider.client->waitFor<DataSyncRequiredEvent>(), nullptr);

    // The ids are given out of order and answered in ascending order, 11, 12, 13. The
    // administrator may add to room 11 although he is not a member of it.
    const auto three = ask<AddUserToPublicRoomsResponse>(
        m_admin, AddUserToPublicRoomsRequest(82, 5, FlatSet<qint64>({13, 11, 12})));
    ASSERT_NE(three, nullptr);
    EXPECT_FALSE(three->error().hasError());
    EXPECT_EQ(three->userAddedToRoomIds(), (QList<qint64>{11, 12, 13}));
    for (qint64 roomId : {11, 12, 13})
        EXPECT_EQ(relation(5, roomId).properties(), UserToRoomRelationProperties()) << roomId;

    // Removing a member, then again; the permission table refuses the second, the handler too.
    EXPECT_EQ(errorOf(m_moderator, RemoveUserFromPublicRoomRequest(83, 4, 10)), QString());
    EXPECT_TRUE(relation(4, 10).isNull());
    // The facade passes by the table, so this is the refusal of the handler itself.
    EXPECT_EQ(facadeErrorOf(RemoveUserFromPublicRoomRequest(84, 4, 10), 5),
              QStringLiteral("User already removed from room"));

    const QString targetMissing = QStringLiteral("UserToRoomRelation not found by userId=4 and roomId=10.");
    // The argument order differs between requests: this one takes the room before the user, the
    // next one the user before the room. The shared error text, with userId=4 and roomId=10, would
    // expose a swap.
    EXPECT_EQ(facadeErrorOf(SetPublicRoomModeratorRequest(85, 10, 4, true), 5), targetMissing);
    EXPECT_EQ(facadeErrorOf(SetPersonalRoomPermissionsRequest(86, 4, 10, mixedPermissions()), 5), targetMissing);
    // Pinning names no target user: it concerns the relation of the asking user, here user 4, who
    // has just been removed.
    EXPECT_EQ(facadeErrorOf(SetRoomPinnedRequest(87, 10, true), 4), targetMissing);

    EXPECT_EQ(errorOf(m_moderator, SetPublicRoomModeratorRequest(88, 10, 3, true)), QString());
    EXPECT_TRUE(relation(3, 10).properties().isModerator());

    UserToRoomRelationProperties flags = everySettingChanged();
    // The helper already sets the mixed permissions. They are put back to the default so that the
    // request below has something to change.
    flags.setPersonalRoomPermissions(RoomPermissions());
    setRelation(3, 10, flags);
    EXPECT_EQ(errorOf(m_moderator, SetPersonalRoomPermissionsRequest(89, 3, 10, mixedPermissions())), QString());
    UserToRoomRelationProperties expected = flags;
    expected.setPersonalRoomPermissions(mixedPermissions());
    // Only the permissions may differ from the prepared state; the moderator, archived and muted
    // flags have to survive the request.
    EXPECT_EQ(relation(3, 10).properties(), expected);
}

TEST_F(RoomRequestTest, ArchivingAndPinningExcludeEachOtherAndMutingTouchesNeither)
{
    struct Case
    {
        const char* label;
        bool archived;
        bool pinned;
        bool muted;
        QSharedPointer<Request> request;
        bool archivedAfter;
        bool pinnedAfter;
        bool mutedAfter;
    };
    const auto archive = [](bool value) { return QSharedPointer<Request>(new SetRoomArchivedRequest(91, 10, value)); };
    const auto pin = [](bool value) { return QSharedPointer<Request>(new SetRoomPinnedRequest(92, 10, value)); };
    const auto mute = [](bool value) {
        return QSharedPointer<Request>(new SetRoomNotificationsMutedRequest(93, 10, value));
    };
    // Each of the two requests clears the other flag whatever value it carries: un-archiving a
    // pinned room turns archived, pinned, muted from 0,1,0 into 0,0,0, so the pin is lost too.
    // Muting changes its own flag only.
    const QList<Case> cases = {
        {"archive a pinned room", false, true, true, archive(true), true, false, true},
        {"un-archive a pinned room", false, true, false, archive(false), false, false, false},
        {"pin an archived room", true, false, true, pin(true), false, true, true},
        {"unpin an archived room", true, false, false, pin(false), false, false, false},
        {"mute an archived room", true, false, false, mute(true), true, false, true},
        {"unmute a pinned room", false, true, true, mute(false), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UserToRoomRelationProperties before;
        before.setArchived(c.archived);
        before.setPinned(c.pinned);
        before.setNotificationsMuted(c.muted);
        // Non-default permissions make it visible if a request rebuilds the properties instead of
        // changing the flags in them.
        before.setPersonalRoomPermissions(mixedPermissions());
        setRelation(3, 10, before);
        recorder()->clear();
        EXPECT_EQ(errorOf(m_member, *c.request), QString());
        UserToRoomRelationProperties expected = before;
        expected.setArchived(c.archivedAfter);
        expected.setPinned(c.pinnedAfter);
        expected.setNotificationsMuted(c.mutedAfter);
        EXPECT_EQ(relation(3, 10).properties(), expected);
        // Every case changes at least one flag, so one update is expected each time. Clearing one
        // flag and setting the other must come as a single write, not as two events.
        EXPECT_EQ(recorder()->types(), QList<EngineEventType>{EngineEventType::UserToRoomRelationUpdated});
        // Nobody else's relation moves.
        EXPECT_EQ(relation(5, 10).properties().isModerator(), true);
    }
}

}  // namespace
