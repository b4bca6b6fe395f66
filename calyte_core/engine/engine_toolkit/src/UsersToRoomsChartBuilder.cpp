/*
 * Gathers a chart from the engine: users and rooms with their last-modified times, and the
 * memberships of those rooms. build selects the rooms and calls users for the people, passing on
 * the same master flag so that both selections follow one rule. Nothing is kept between calls, so
 * each chart is read from the engine anew.
 */
#include "UsersToRoomsChartBuilder.h"

#include "Engine.h"
#include "EngineError.h"

#include <QDebug>
#include <QList>

UsersToRoomsChartBuilder::UsersToRoomsChartBuilder(qint64 requesterUserId, Engine* engine)
    : m_requesterUserId(requesterUserId)
    , m_engine(engine)
{
}

UsersToRoomsChart UsersToRoomsChartBuilder::buildMasterChart() const
{
    return build(true);
}

UsersToRoomsChart UsersToRoomsChartBuilder::build(bool master) const
{
    const RoomSet rooms =
        master ? m_engine->roomEngine()->roomsByUserId(m_requesterUserId) : m_engine->roomEngine()->allRooms();
    EntityIdToLastModifiedMap userMap;
    for (const User& user : users(master))
        userMap.insert(user.userId(), user.lastModifiedUtcMillis());
    EntityIdToLastModifiedMap roomMap;
    for (const Room& room : rooms)
        roomMap.insert(room.roomId(), room.lastModifiedUtcMillis());
    // Memberships are fetched for the selected rooms alone, so the chart has none for a room it
    // does not list.
    return UsersToRoomsChart(m_requesterUserId, userMap, roomMap,
                             m_engine->userToRoomRelationEngine()->userToRoomRelationsByRoomIds(rooms.roomIds()));
}

UserSet UsersToRoomsChartBuilder::users(bool master) const
{
    UserEngine* userEngine = m_engine->userEngine();
    UserSet users;
    if (master && !userEngine->findUserByUserId(m_requesterUserId).isAdmin()) {
        UserToRoomRelationEngine* relationEngine = m_engine->userToRoomRelationEngine();
        TextMessageEngine* textMessageEngine = m_engine->textMessageEngine();
        const FlatSet<qint64> roomIds = relationEngine->roomIdsByUserId(m_requesterUserId);
        // Someone in several rooms is gathered several times; the FlatSet built below merges the
        // repeats.
        QList<qint64> userIds;
        for (qint64 roomId : roomIds)
            userIds.append(relationEngine->userIdsByRoomId(roomId).toList());
        // Former members who wrote in the rooms are listed too, so that their messages show a name.
        for (qint64 roomId : roomIds)
            userIds.append(textMessageEngine->userIdsWhoCreatedTextMessagesInRoom(roomId).toList());
        users = userEngine->usersByUserIds(FlatSet<qint64>(userIds));
    } else {
        users = userEngine->allUsers();
    }
    // A requester without rooms would be missing from the lists above, so the requester is added
    // separately. An unknown requester is logged, and the chart is still built.
    const User requester = userEngine->findUserByUserId(m_requesterUserId);
    if (requester.isNull())
        qCritical() << EngineError::msgUserNotFoundByUserId(m_requesterUserId);
    else
        users.insert(requester);
    return users;
}
