#pragma once

#include "EngineEvent.h"
#include "Room.h"
#include "RoomDisplayNameHash.h"

#include <QObject>
#include <QString>

class Engine;

// The title of a room as one user sees it: a public room's own name; for a private room the other
// member's name; for a room without a usable name its members' names. Names that were asked for
// are cached and kept current from the engine's events; a changed one is signalled.
class RoomsDisplayNamesWatcher : public QObject
{
    Q_OBJECT

public:
    // The engine's watcher, created as its child on first use.
    static RoomsDisplayNamesWatcher* instance(Engine* engine);

    // Cached, or composed and cached; the room id in decimal for a missing room.
    QString roomDisplayName(qint64 roomId, qint64 userId);
    QString composeRoomDisplayName(const Room& room, qint64 userId) const;
    // Recomposes the room's cached names and signals those that changed.
    void checkRoomDisplayNameChanged(qint64 roomId);
    // From now on the engine's events reach the watcher only through the caller's calls of
    // onEngineEvent, so that the caller decides where in an event the names become current; once
    // the caller is gone the watcher hears the engine itself again.
    void hearEventsThrough(QObject* caller);

signals:
    void roomDisplayNameChanged(qint64 roomId, qint64 myUserId);

public slots:
    void onEngineEvent(const EngineEvent& engineEvent);

private:
    explicit RoomsDisplayNamesWatcher(Engine* engine);

    void checkRoomDisplayNameChanged(const Room& room);
    void onMembershipChanged(qint64 roomId);

    Engine* m_engine;
    RoomDisplayNameHash m_cache;
};
