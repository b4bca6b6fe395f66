#pragma once

#include "FlatSet.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QtGlobal>

class UserToRoomRelationSet;

namespace udp_datagram_processor_impl {

class UdpConnection;
class UdpConnectionPool;

// Who hears a voice frame: the sessions of the target rooms' members that listen to at least one
// of those rooms, each once. Relay thread only.
class UdpDatagramDispatcher : public QObject
{
    Q_OBJECT

public:
    UdpDatagramDispatcher(UdpConnectionPool* udpConnectionPool, QObject* parent);

    // Replaces the whole membership map; before the first call no room has members.
    void setUserToRoomRelations(const UserToRoomRelationSet& relations);
    bool isMember(qint64 userId, qint64 roomId) const;

    // The connections of the rooms' members, by ascending room and user id, each user's newest
    // session first, each connection once.
    QList<UdpConnection*> udpConnectionsByRoomIds(const FlatSet<qint64>& roomIds) const;
    // Those of them that listen to one of the rooms; the sender only with voice echo on.
    QList<UdpConnection*> audioReceivers(UdpConnection* sender, const FlatSet<qint64>& roomIds) const;

private:
    UdpConnectionPool* const m_udpConnectionPool;
    QMap<qint64, FlatSet<qint64>> m_roomIdToUserIds;
};

}  // namespace udp_datagram_processor_impl
