#pragma once

#include "ArgList.h"
#include "EntityPage.h"
#include "EntityPageList.h"
#include "PresenceStatus.h"
#include "UserToRoomRelation.h"
#include "UsersToRoomsChart.h"

#include <QByteArray>
#include <QList>
#include <QMap>

namespace client_server_protocol_impl {

// The collections that message bodies carry, each as the bytes of one ByteArray element. Two forms
// are raw entry layouts (presence, id to id); the others are value lists. Maps are written in
// ascending key order. Readers change their output only when they return true, and log each
// refusal at critical level.
class NetworkMessageUtil
{
public:
    NetworkMessageUtil() = delete;

    // Nine bytes an entry: the user id and the status number.
    static QByteArray toByteArray(const QMap<qint64, PresenceStatus>& presenceStatuses);
    // Never refuses: a trailing part entry is ignored, an unknown status reads as Undefined.
    static bool fromByteArray(const QByteArray& bytes, QMap<qint64, PresenceStatus>* presenceStatuses);

    // Room id to summary checksum: an Int64 and a ByteArray element an entry.
    static ArgList toArgs(const QMap<qint64, QByteArray>& idToBytes);
    static QByteArray toByteArray(const QMap<qint64, QByteArray>& idToBytes);
    static bool fromArgs(const ArgList& args, QMap<qint64, QByteArray>* idToBytes);
    static bool fromByteArray(const QByteArray& bytes, QMap<qint64, QByteArray>* idToBytes);

    // Sixteen bytes an entry: the id and the last-modified time. Of repeated ids the first wins.
    static QByteArray toByteArray(const QMap<qint64, qint64>& idToLastModified);
    static bool fromByteArray(const QByteArray& bytes, QMap<qint64, qint64>* idToLastModified);

    static QByteArray toByteArray(const UserToRoomRelation& relation);
    static bool fromByteArray(const QByteArray& bytes, UserToRoomRelation* relation);
    static QByteArray toByteArray(const QList<UserToRoomRelation>& relations);
    static bool fromByteArray(const QByteArray& bytes, QList<UserToRoomRelation>* relations);

    static QByteArray toByteArray(const EntityPage& page);
    static bool fromByteArray(const QByteArray& bytes, EntityPage* page);
    static QByteArray toByteArray(const EntityPageList& pages);
    static bool fromByteArray(const QByteArray& bytes, EntityPageList* pages);

    // A null chart has no form of its own: it goes out as target 0 and empty content, and reads
    // back as a chart that is not null.
    static QByteArray toByteArray(const UsersToRoomsChart& chart);
    static bool fromByteArray(const QByteArray& bytes, UsersToRoomsChart* chart);
};

}  // namespace client_server_protocol_impl
