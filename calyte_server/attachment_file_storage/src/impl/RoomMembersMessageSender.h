#pragma once

#include "FlatSet.h"
#include "NetworkMessage.h"

#include <QObject>
#include <QSharedPointer>
#include <QtGlobal>
#include <functional>

class CalyteServer;

namespace attachment_file_storage_impl {

// Stand-in for the connection selection, which is not built yet: a message meant for every
// connection of a room's members goes, with the ids of those members, to the receiver set here,
// and nowhere without one. With the selector it becomes
// ConnectionSelector(server).connectionsByRoomId(roomId).sendToAll(message).
class RoomMembersMessageSender : public QObject
{
    Q_OBJECT

public:
    using Receiver = std::function<void(qint64 roomId, const FlatSet<qint64>& memberIds,
                                        const QSharedPointer<const client_server_protocol::NetworkMessage>& message)>;

    // The server's sender, made as its child on the first call.
    static RoomMembersMessageSender* instance(CalyteServer* server);

    void setReceiver(const Receiver& receiver) { m_receiver = receiver; }
    void sendToRoomMembers(qint64 roomId, const QSharedPointer<const client_server_protocol::NetworkMessage>& message);

private:
    explicit RoomMembersMessageSender(CalyteServer* server);

    CalyteServer* const m_server;
    Receiver m_receiver;
};

}  // namespace attachment_file_storage_impl
