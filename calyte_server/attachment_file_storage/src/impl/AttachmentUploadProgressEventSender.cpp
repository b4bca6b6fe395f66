/*
 * Turns written upload chunks into progress events for the room that holds the attachment. Each
 * chunk is checked against the attachment's record; a completing chunk is reported at once, an
 * earlier one only if the attachment has no entry in a table of recent reports. Old entries are
 * swept out as chunks arrive, which opens the way for the next report. A report goes from
 * attachment to text message to room, then through RoomMembersMessageSender.
 */
#include "AttachmentUploadProgressEventSender.h"

#include "AttachmentUploadProgressEvent.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "RoomMembersMessageSender.h"

#include <QDateTime>
#include <QDebug>

namespace attachment_file_storage_impl {

namespace {
const QString kObjectName = QStringLiteral("attachment_file_storage_impl::AttachmentUploadProgressEventSender");
constexpr qint64 kMinReportIntervalMs = 500;
}  // namespace

AttachmentUploadProgressEventSender::AttachmentUploadProgressEventSender(CalyteServer* server)
    : QObject(server)
    , m_server(server)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    // instance() finds the sender by this name, so without it every call would make another one
    // with an empty table.
    setObjectName(kObjectName);
}

AttachmentUploadProgressEventSender* AttachmentUploadProgressEventSender::instance(CalyteServer* server)
{
    if (auto* sender =
            server->findChild<AttachmentUploadProgressEventSender*>(kObjectName, Qt::FindDirectChildrenOnly))
        return sender;
    return new AttachmentUploadProgressEventSender(server);
}

void AttachmentUploadProgressEventSender::onAttachmentChunkAppended(qint64 attachmentId, qint64 numberOfUploadedBytes)
{
    const Attachment attachment = m_server->engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << attachmentId;
        return;
    }
    // More bytes than the record declares: nothing is sent and the table stays as it was.
    if (attachment.fileSize() < numberOfUploadedBytes) {
        qCritical() << "attachment.fileSize() < numberOfUploadedBytes";
        return;
    }
    // Completion skips the interval, and the entry goes because no later chunk needs it.
    if (attachment.fileSize() == numberOfUploadedBytes) {
        sendAttachmentUploadProgressEvent(attachmentId, numberOfUploadedBytes);
        m_lastSentUtcMillisByAttachmentId.remove(attachmentId);
        return;
    }
    // One reading serves both the insert and the sweep, so an entry just made cannot be swept in
    // the same call.
    const qint64 now = m_clock();
    if (!m_lastSentUtcMillisByAttachmentId.contains(attachmentId)) {
        m_lastSentUtcMillisByAttachmentId.insert(attachmentId, now);
        sendAttachmentUploadProgressEvent(attachmentId, numberOfUploadedBytes);
    }
    // The sweep covers every attachment, so entries of abandoned uploads go too. It runs after the
    // check above: with chunks at 0, 300, 600 and 700 ms, the one at 0 is sent, the one at 600
    // only removes the entry (0 + 500 < 600), and the one at 700 is sent.
    m_lastSentUtcMillisByAttachmentId.removeIf(
        [now](const QHash<qint64, qint64>::iterator& it) { return it.value() + kMinReportIntervalMs < now; });
}

void AttachmentUploadProgressEventSender::sendAttachmentUploadProgressEvent(qint64 attachmentId,
                                                                           qint64 numberOfUploadedBytes)
{
    Engine* engine = m_server->engine();
    const Attachment attachment = engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << attachmentId;
        return;
    }
    const TextMessage textMessage =
        engine->textMessageEngine()->findTextMessageByTextMessageId(attachment.textMessageId());
    if (textMessage.isNull()) {
        qCritical() << "TextMessage not found by textMessageId=" << attachment.textMessageId();
        return;
    }
    RoomMembersMessageSender::instance(m_server)->sendToRoomMembers(
        textMessage.roomId(),
        QSharedPointer<const client_server_protocol::AttachmentUploadProgressEvent>::create(attachmentId,
                                                                                          numberOfUploadedBytes));
}

}  // namespace attachment_file_storage_impl
