/*
 * Runs one scenario over three server-wide permission records: the global ones, those for public
 * rooms and those for private rooms. Each record is first set by an ordinary member, which must be
 * refused, and then twice by the administrator. After each of the administrator's requests, all
 * four clients read the record back, and the changed events that reached them are counted. The
 * stored bytes and the values read through the engine are compared separately, because they differ
 * where a right is Inherited.
 */
#include "UserRequestsFixture.h"

#include "GlobalPermissions.h"
#include "NetworkMessageClasses.h"
#include "RoomPermissions.h"
#include "ServerProperty.h"
#include "ServerPropertyDao.h"
#include "ServerPropertyEngine.h"
#include "Storage.h"

#include <functional>
#include <gtest/gtest.h>

using namespace client_server_protocol;

namespace {

class BasicPermissionsTest : public UserRequestsFixture
{
protected:
    // The record as stored, Inherited rights included (reads through the engine apply them).
    QByteArray stored(const ServerPropertyType& type) const
    {
        return storage()->serverPropertyDao()->findServerPropertyByServerPropertyType(type).data();
    }
    // The changed events of the type that reached the client since the index.
    static int countSince(const Client& client, qsizetype index, NetworkMessageType type)
    {
        // The index is the number of messages the client had earlier, so counting from it leaves
        // out what was there before.
        int count = 0;
        for (qsizetype i = index; i < client.client->messages().size(); ++i)
            count += client.client->messages().at(i)->type() == type ? 1 : 0;
        return count;
    }
};

TEST_F(BasicPermissionsTest, AChangeReachesEverySessionOnceAndTheStoredValueNothing)
{
    startWithUsers();
    const QList<Client> clients = {m_admin, m_member, m_moderator, m_outsider};
    // The Denied right gives the record a value of its own to recognize. The Inherited one has to
    // be stored as such, although readers receive it already resolved.
    GlobalPermissions global = GlobalPermissions::allGranted();
    global.setCanCreatePublicRoom(PermissionState::Denied);
    global.setCanChangePassword(PermissionState::Inherited);
    RoomPermissions room = RoomPermissions::allGranted();
    room.setCanSendFilesIntoRoomInMainThread(PermissionState::Inherited);
    ServerPropertyEngine* properties = engine()->serverPropertyEngine();

    struct Case
    {
        const char* label;
        // Returns a new request with its own id at each call, and the caller takes ownership. The
        // same case can thus be sent by the member and again in both rounds.
        std::function<Request*()> set;
        std::function<Request*()> read;
        NetworkMessageType changedEvent;
        // Compares the answer with what the engine returns at the time of the check, not with the
        // record sent, since the Inherited right is resolved on reading.
        std::function<bool(const QSharedPointer<NetworkMessage>&)> readsSent;
        // Compares the raw record with the one sent, so a right that was resolved before storing
        // makes it false.
        std::function<bool()> isStored;
    };
    const QList<Case> cases = {
        {"global", [&] { return new SetBasicGlobalPermissionsRequest(Request::nextRequestId(), global); },
         [] { return new BasicGlobalPermissionsRequest(Request::nextRequestId()); },
         NetworkMessageType::BasicGlobalPermissionsChangedEvent,
         [&](const QSharedPointer<NetworkMessage>& m) {
             // The static cast does not check the type, so the message must be the response to
             // this case's read request.
             return m.staticCast<BasicGlobalPermissionsResponse>()->basicGlobalPermissions() == properties->basicGlobalPermissions();
         },
         [&] { return GlobalPermissions::fromByteArray(stored(ServerPropertyType::BasicGlobalPermissions)) == global; }},
        {"public rooms", [&] { return new SetBasicPublicRoomPermissionsRequest(Request::nextRequestId(), room); },
         [] { return new BasicPublicRoomPermissionsRequest(Request::nextRequestId()); },
         NetworkMessageType::BasicPublicRoomPermissionsChangedEvent,
         [&](const QSharedPointer<NetworkMessage>& m) {
             return m.staticCast<BasicPublicRoomPermissionsResponse>()->basicPublicRoomPermissions()
                 == properties->basicPublicRoomPermissions();
         },
         [&] { return RoomPermissions::fromByteArray(stored(ServerPropertyType::BasicPublicRoomPermissions)) == room; }},
        {"private rooms", [&] { return new SetBasicPrivateRoomPermissionsRequest(Request::nextRequestId(), room); },
         [] { return new BasicPrivateRoomPermissionsRequest(Request::nextRequestId()); },
         NetworkMessageType::BasicPrivateRoomPermissionsChangedEvent,
         [&](const QSharedPointer<NetworkMessage>& m) {
             return m.staticCast<BasicPrivateRoomPermissionsResponse>()->basicPrivateRoomPermissions()
                 == properties->basicPrivateRoomPermissions();
         },
         [&] { return RoomPermissions::fromByteArray(stored(ServerPropertyType::BasicPrivateRoomPermissions)) == room; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Refused to a non-administrator, nothing stored.
        const std::unique_ptr<Request> refused(c.set());
        const auto refusal = exchange(m_member.client, *refused);
        ASSERT_EQ(refusal.size(), 1);
        ASSERT_TRUE(refusal.first()->isResponse());
        EXPECT_EQ(refusal.first().staticCast<Response>()->error().errorText(),
                  QStringLiteral("Permission denied: Admin rights required."));
        // This also shows that the record differed beforehand, which gives the later check for a
        // stored value its meaning. Public and private rooms use the same value, so a public
        // change that also wrote the private record would be caught here in the next case.
        EXPECT_FALSE(c.isStored());

        for (const int round : {1, 2}) {
            SCOPED_TRACE(round);
            // Taken before the request is sent, as the event may arrive ahead of the answer. The
            // entries follow the order of clients, and one index serves both lists.
            QList<qsizetype> before;
            for (const Client& client : clients)
                before.append(client.client->messages().size());
            const std::unique_ptr<Request> set(c.set());
            const auto answers = exchange(m_admin.client, *set);
            ASSERT_EQ(answers.size(), 1);
            EXPECT_FALSE(answers.first().staticCast<Response>()->error().hasError());
            EXPECT_TRUE(c.isStored());
            // A later ping bounds the events; the second round stores the stored value.
            for (qsizetype i = 0; i < clients.size(); ++i) {
                const std::unique_ptr<Request> read(c.read());
                const auto reads = exchange(clients.at(i).client, *read);
                ASSERT_EQ(reads.size(), 1);
                EXPECT_TRUE(c.readsSent(reads.first()));
                // The first round changes the record and brings one event to each client, the
                // administrator included. The second sends the same value again, which succeeds
                // but announces nothing.
                EXPECT_EQ(countSince(clients.at(i), before.at(i), c.changedEvent), round == 1 ? 1 : 0) << i;
            }
        }
    }
}

}  // namespace
