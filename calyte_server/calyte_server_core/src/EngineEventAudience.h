#pragma once

#include "FlatSet.h"
#include "RecipientIndex.h"
#include "TcpConnectionList.h"
#include "TextMessage.h"

#include <QList>
#include <QtGlobal>

// Whom one engine event concerns, worked out once by the EngineEventRouter before any of its
// sinks hears the event, so that the native clients, the push hand-over and the browsers' streams
// go by the same answer and none asks the engine or the RecipientIndex again. What each event
// type fills stands in EngineEventRouter::audienceOf alone. Valid for the event only.
struct EngineEventAudience
{
    struct Room
    {
        qint64 roomId = 0;
        // As the event found them.
        FlatSet<qint64> memberIds;
        // Only for the events that go to the room's native connections.
        RecipientIndex::RoomRecipients recipients;
    };

    // Ascending by id, each once.
    QList<Room> rooms;
    // Whom a structural change asks to synchronise (a new or changed room's members among them).
    FlatSet<qint64> usersToNotify;
    // For a user's picture: one connection per session of everybody who shares a room with the
    // user, and of every administrator.
    TcpConnectionList observerConnections;
    // The message an attachment's event belongs to; null when it is gone.
    TextMessage textMessage;

    // Null for a room the event does not reach.
    const Room* room(qint64 roomId) const;
    // Empty for a room the event does not reach.
    TcpConnectionList connectionsOfRoom(qint64 roomId) const;
};
