/*
 * Turns a set of target rooms into the connections that get a voice frame. Rooms lead to member
 * user ids through the map held here, user ids lead to connections through the pool, and
 * audioReceivers() then keeps those that listen. The connections are looked up in the pool on each
 * call, so none are stored here.
 */
#include "UdpDatagramDispatcher.h"

#include "UdpConnection.h"
#include "UdpConnectionPool.h"
#include "UserToRoomRelationSet.h"

#include <QSet>

namespace udp_datagram_processor_impl {

namespace {

// Advances whichever side holds the smaller value, so both sets must iterate in ascending order.
// For {1, 5} and {2, 5} it passes 1, then 2, and meets at 5; an empty set gives false.
bool intersect(const FlatSet<qint64>& a, const FlatSet<qint64>& b)
{
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        if (*i < *j)
            ++i;
        else if (*j < *i)
            ++j;
        else
            return true;
    }
    return false;
}

}  // namespace

UdpDatagramDispatcher::UdpDatagramDispatcher(UdpConnectionPool* udpConnectionPool, QObject* parent)
    : QObject(parent)
    , m_udpConnectionPool(udpConnectionPool)
{
}

void UdpDatagramDispatcher::setUserToRoomRelations(const UserToRoomRelationSet& relations)
{
    m_roomIdToUserIds = relations.roomIdToUserIdsMap();
}

bool UdpDatagramDispatcher::isMember(qint64 userId, qint64 roomId) const
{
    const auto it = m_roomIdToUserIds.constFind(roomId);
    return it != m_roomIdToUserIds.constEnd() && it->contains(userId);
}

QList<UdpConnection*> UdpDatagramDispatcher::udpConnectionsByRoomIds(const FlatSet<qint64>& roomIds) const
{
    QList<UdpConnection*> result;
    // A user who belongs to several of the rooms comes up once per room; the set stops the repeats
    // while the list keeps the order of first meeting.
    QSet<UdpConnection*> taken;
    for (const qint64 roomId : roomIds) {
        const auto it = m_roomIdToUserIds.constFind(roomId);
        if (it == m_roomIdToUserIds.constEnd())
            continue;
        for (const qint64 userId : *it) {
            for (UdpConnection* connection : m_udpConnectionPool->udpConnectionsByUserId(userId)) {
                if (!taken.contains(connection)) {
                    taken.insert(connection);
                    result.append(connection);
                }
            }
        }
    }
    return result;
}

QList<UdpConnection*> UdpDatagramDispatcher::audioReceivers(UdpConnection* sender, const FlatSet<qint64>& roomIds) const
{
    QList<UdpConnection*> result;
    for (UdpConnection* candidate : udpConnectionsByRoomIds(roomIds)) {
        if (candidate == sender && !sender->isVoiceEchoEnabled())
            continue;
        // Membership and listening need not concern the same room: with targets {10, 20}, a member
        // of 10 who listens only to 20 is kept.
        if (intersect(candidate->userIntercomSummary().roomIdsToReceiveAudioFrom(), roomIds))
            result.append(candidate);
    }
    return result;
}

}  // namespace udp_datagram_processor_impl
