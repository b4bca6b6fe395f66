/*
 * Passes a message for a room to one replaceable receiver, together with the room's member ids,
 * through a sender that is shared per server and found again by its object name.
 */
#include "RoomMembersMessageSender.h"

#include "CalyteServer.h"
#include "Engine.h"

namespace attachment_file_storage_impl {

namespace {
const QString kObjectName = QStringLiteral("attachment_file_storage_impl::RoomMembersMessageSender");
}

RoomMembersMessageSender::RoomMembersMessageSender(CalyteServer* server)
    : QObject(server)
    , m_server(server)
{
    setObjectName(kObjectName);
}

RoomMembersMessageSender* RoomMembersMessageSender::instance(CalyteServer* server)
{
    if (auto* sender = server->findChild<RoomMembersMessageSender*>(kObjectName, Qt::FindDirectChildrenOnly))
        return sender;
    return new RoomMembersMessageSender(server);
}

void RoomMembersMessageSender::sendToRoomMembers(
    qint64 roomId, const QSharedPointer<const client_server_protocol::NetworkMessage>& message)
{
    // The members are read at the moment of sending, so a change of membership counts from the
    // next message on.
    if (m_receiver)
        m_receiver(roomId, m_server->engine()->userEngine()->userIdsByRoomId(roomId), message);
}

}  // namespace attachment_file_storage_impl
