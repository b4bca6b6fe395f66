/*
 * Passes a checksum progress message on to the connections of the room its attachment belongs to.
 * The room is taken from the engine's record of the attachment.
 */
#include "AttachmentChecksumCalculationProgressBroadcastHandler.h"

#include "AttachmentEngine.h"
#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "Engine.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

void AttachmentChecksumCalculationProgressBroadcastHandler::handle(
    const AttachmentChecksumCalculationProgressBroadcast& broadcast, CalyteServer* server, UserSession* session,
    TcpConnection* connection)
{
    Q_UNUSED(session)
    Q_UNUSED(connection)
    const Attachment attachment = server->engine()->attachmentEngine()->findAttachmentByAttachmentId(
        broadcast.attachmentId());
    // Without a record there is no room to send to: the message is dropped with a log line, and
    // the sender is told nothing.
    if (attachment.isNull()) {
        qCritical().noquote() << QStringLiteral("Attachment not fount by attachmentId=") +
                                     QString::number(broadcast.attachmentId());
        return;
    }
    ConnectionSelector(server).connectionsByRoomId(attachment.roomId()).sendToAll(broadcast);
}

}  // namespace network_message_processor_impl
