#pragma once

#include "EngineEventAudience.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <cstddef>
#include <deque>
#include <functional>

class CalyteServer;
class EngineEvent;

// The listener of the engine through which the server's parts that tell clients about its events,
// or act on their sessions, hear them: for each event it works out once whom the event concerns
// (EngineEventAudience) and hands that to its sinks, slot by slot in the order of Slot, whatever
// order they were added in. An event a sink causes runs through every slot, nested, before the
// next sink hears the first one. What only keeps itself current (caches, registries, permission
// watchers) listens to the engine itself, and so do the parts that keep other state of their own
// current: the push queue drops what was read, the UDP relay's handler passes the memberships on
// to its thread, the directory synchroniser follows its settings, the attachment storage removes
// deleted files. Main thread only.
class EngineEventRouter : public QObject
{
    Q_OBJECT

public:
    // The order every event takes.
    enum class Slot {
        // A renamed, re-passworded or suspended user's sessions end (their snapshots at once).
        SessionsOfChangedUser,
        // Ready-made events and requests to synchronise to the native clients.
        NativeClients,
        // New messages to the push sender, for the eligible mobile sessions.
        PushHandOver,
        // A new user joins the rooms marked for it, each membership announcing itself nested.
        AutomaticMemberships,
        // The room titles that the browsers' texts name, current before those texts are made.
        RoomDisplayNames,
        // The browsers' event streams.
        WebSocketStreams,
        // Sessions' intercom summaries lose the rooms whose intercom rights their users lost.
        IntercomRights,
        // Nobody stays forced to change a password that users may no longer change.
        ForcedPasswordChanges,
        Count
    };
    using Sink = std::function<void(const EngineEvent& event, const EngineEventAudience& audience)>;

    explicit EngineEventRouter(CalyteServer* server);

    // From now on the sink hears every event at its slot, after the sinks added there before,
    // for as long as the receiver lives.
    void addSink(Slot slot, QObject* receiver, Sink sink);
    // For those whose texts take the engine's RoomsDisplayNamesWatcher's names: it hears each
    // event at RoomDisplayNames instead of by itself. Once is enough.
    void keepRoomDisplayNamesCurrent();

private:
    struct Entry
    {
        QPointer<QObject> receiver;
        Sink sink;
    };

    void onEngineEvent(const EngineEvent& event);
    EngineEventAudience audienceOf(const EngineEvent& event) const;
    void addRooms(EngineEventAudience* audience, const FlatSet<qint64>& roomIds, bool withRecipients) const;

    CalyteServer* const m_server;
    // A deque keeps its entries in place while sinks are added during an event.
    std::array<std::deque<Entry>, size_t(Slot::Count)> m_sinks;
    int m_eventDepth = 0;
    bool m_keepsRoomDisplayNames = false;
};
