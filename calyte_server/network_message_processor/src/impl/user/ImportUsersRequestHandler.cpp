/*
 * Turns the elements of an import into users and room memberships, in two passes through
 * proceed(). The first collects the passwords of the named elements and has them hashed; the
 * second lines the hashes up with the elements again, writes everything with doImport() and then
 * notifies and answers. Both passes must skip the same elements, by the same userNameOf() test, or
 * the hashes would shift to the wrong accounts.
 */
#include "ImportUsersRequestHandler.h"

#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "DataSyncRequiredEvent.h"
#include "Engine.h"
#include "RandomUtil.h"
#include "Room.h"
#include "RoomEngine.h"
#include "TcpConnectionList.h"
#include "UserEngine.h"
#include "UserToRoomRelationEngine.h"

#include <QDateTime>
#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

void joinRoom(Engine* engine, qint64 userId, qint64 roomId, bool isModerator)
{
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull()) {
        qCritical() << "No such Room:" << roomId;
        return;
    }
    // Only a public room takes a moderator here. For another type the user gets no membership at
    // all, as doImport() has already taken the room out of the plain ones.
    if (isModerator && room.roomType() != RoomType::Public) {
        qCritical() << "Public room expected";
        return;
    }
    UserToRoomRelationProperties properties;
    properties.setModerator(isModerator);
    engine->userToRoomRelationEngine()->createUserToRoomRelation(UserToRoomRelation(userId, roomId, properties));
}

}  // namespace

QString ImportUsersRequestHandler::userNameOf(const UserToImport& userToImport)
{
    return userToImport.userName().toLower().trimmed();
}

QString ImportUsersRequestHandler::passwordOf(const UserToImport& userToImport)
{
    // A password of blanks only counts as none and gets the random one.
    const QString password = userToImport.password().trimmed();
    if (!password.isEmpty())
        return password;
    return QString::fromLatin1(RandomUtil::randomByteArray(16).toHex());
}

void ImportUsersRequestHandler::proceed()
{
    const QList<UserToImport>& usersToImport = m_request.usersToImport();
    if (!hasHashes()) {
        // Elements without a name are skipped: nothing to hash for them.
        QStringList passwords;
        for (const UserToImport& userToImport : usersToImport) {
            if (!userNameOf(userToImport).isEmpty())
                passwords.append(passwordOf(userToImport));
        }
        hashThenProceed(passwords);
        return;
    }
    QStringList passwordHashes;
    // Puts an empty string where an element has no name, so that index i fits both lists: the
    // names a, blank, b with the hashes H0, H1 give H0, empty, H1.
    qsizetype nextHash = 0;
    for (const UserToImport& userToImport : usersToImport)
        passwordHashes.append(userNameOf(userToImport).isEmpty() ? QString() : hashes().value(nextHash++));

    Engine* engine = server()->engine();
    // Must be read before the import, or the new users would be among them.
    const FlatSet<qint64> earlierUserIds = engine->userEngine()->allUsers().userIds();
    doImport(usersToImport, passwordHashes, engine);
    ConnectionSelector(server()).connectionsByUserIds(earlierUserIds).sendToAll(DataSyncRequiredEvent(false));
    finalize(new ImportUsersResponse(m_request.requestId(), ResponseError()));
}

void ImportUsersRequestHandler::doImport(const QList<UserToImport>& usersToImport, const QStringList& passwordHashes,
                                         Engine* engine)
{
    // None of these changes reaches the engine's listeners; the caller tells the clients instead.
    const bool wereSignalsBlocked = engine->blockSignals(true);
    UserEngine* userEngine = engine->userEngine();
    for (qsizetype i = 0; i < usersToImport.size(); ++i) {
        const UserToImport& userToImport = usersToImport.at(i);
        const QString userName = userNameOf(userToImport);
        if (userName.isEmpty()) {
            qCritical() << "The userName required";
            continue;
        }
        // The normalised name is looked up, and users made earlier in this loop count too: of "
        // Bob" and "bob" in one import the first is created and the second skipped.
        if (!userEngine->findUserByUserName(userName).isNull()) {
            qCritical().noquote() << "The user" << userName << "already exists. Ignored.";
            continue;
        }
        const qint64 userId = userEngine->nextUserId();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        userEngine->createUser(User(userId, userName, passwordHashes.value(i), userToImport.userStatus(),
                                    userToImport.isAdmin(), userToImport.userProperties(), now, now));
        // A copy, from which the moderated rooms are taken so that no room is joined twice.
        // Joining 1 and 2 while moderating 2 and 3 gives a plain membership in 1 and a moderator's
        // in 2 and 3.
        FlatSet<qint64> memberRoomIds = userToImport.roomIdsToJoin();
        for (const qint64 roomId : userToImport.roomIdsToModerate()) {
            memberRoomIds.remove(roomId);
            joinRoom(engine, userId, roomId, true);
        }
        for (const qint64 roomId : memberRoomIds)
            joinRoom(engine, userId, roomId, false);
    }
    // Puts back the former state instead of plainly unblocking, for a caller that had blocked the
    // signals itself. The loop must not return early, or this line would be missed.
    engine->blockSignals(wereSignalsBlocked);
}

CALYTE_REQUEST_HANDLER(ImportUsersRequestHandler)

}  // namespace network_message_processor_impl
