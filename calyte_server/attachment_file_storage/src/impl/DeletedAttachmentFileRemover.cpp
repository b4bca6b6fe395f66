/*
 * Collects the ids of deleted attachments from engine events and deletes their files in one later
 * pass. schedule() merges the ids and starts a zero timer if none is waiting; onDeletionPass()
 * takes the whole batch and asks the engine about each id again before touching the disk. The
 * destructor runs a waiting pass itself.
 */
#include "DeletedAttachmentFileRemover.h"

#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentFileStorageImpl.h"
#include "ChatHistoryClearedEngineEvent.h"
#include "Engine.h"
#include "RoomDeletedEngineEvent.h"
#include "UserDeletedEngineEvent.h"

#include <QDebug>
#include <QTimer>

namespace attachment_file_storage_impl {

DeletedAttachmentFileRemover::DeletedAttachmentFileRemover(AttachmentFileStorageImpl* storage)
    : QObject(storage)
    , m_storage(storage)
{
    connect(storage->engine(), &Engine::engineEvent, this, &DeletedAttachmentFileRemover::onEngineEvent);
}

DeletedAttachmentFileRemover::~DeletedAttachmentFileRemover()
{
    // The timer dies with its receiver, so the pass is called directly. It uses the storage and
    // its engine, which must both still be usable here.
    if (m_isPassScheduled)
        onDeletionPass();
}

void DeletedAttachmentFileRemover::onEngineEvent(const EngineEvent& event)
{
    switch (event.type().value()) {
    case EngineEventType::UserDeleted:
        handle(static_cast<const UserDeletedEngineEvent&>(event));
        break;
    case EngineEventType::RoomDeleted:
        for (qint64 attachmentId : static_cast<const RoomDeletedEngineEvent&>(event).deletedAttachmentIds())
            schedule(attachmentId, false);
        break;
    case EngineEventType::ChatHistoryCleared:
        for (qint64 attachmentId : static_cast<const ChatHistoryClearedEngineEvent&>(event).deletedAttachmentIds())
            schedule(attachmentId, false);
        break;
    case EngineEventType::AttachmentDeleted:
        schedule(static_cast<const AttachmentDeletedEngineEvent&>(event).attachmentId(), false);
        break;
    default:
        break;
    }
}

void DeletedAttachmentFileRemover::handle(const UserDeletedEngineEvent& event)
{
    for (qint64 attachmentId : event.deletedAttachmentIds())
        schedule(attachmentId, true);
}

void DeletedAttachmentFileRemover::schedule(qint64 attachmentId, bool isLogged)
{
    // The set answers the duplicate check quickly while the list keeps the order; both must change
    // together.
    if (!m_pendingAttachmentIdSet.contains(attachmentId)) {
        m_pendingAttachmentIdSet.insert(attachmentId);
        m_pendingAttachmentIds.append(attachmentId);
    }
    // Outside the duplicate check, so an id first queued without logging is still logged if a user
    // deletion names it later.
    if (isLogged)
        m_loggedAttachmentIds.insert(attachmentId);
    // A room with 1000 attachments makes 1000 calls but a single timer.
    if (!m_isPassScheduled) {
        m_isPassScheduled = true;
        QTimer::singleShot(0, this, &DeletedAttachmentFileRemover::onDeletionPass);
    }
}

void DeletedAttachmentFileRemover::onDeletionPass()
{
    // The batch is copied and the fields reset before any work, so an id scheduled during the pass
    // lands in a new batch with its own timer.
    const QList<qint64> attachmentIds = m_pendingAttachmentIds;
    const QSet<qint64> loggedAttachmentIds = m_loggedAttachmentIds;
    m_pendingAttachmentIds.clear();
    m_pendingAttachmentIdSet.clear();
    m_loggedAttachmentIds.clear();
    m_isPassScheduled = false;

    AttachmentEngine* attachmentEngine = m_storage->engine()->attachmentEngine();
    for (qint64 attachmentId : attachmentIds) {
        // The record is back, so the file stays. The id has left the pending set, and a later
        // deletion can queue it again.
        if (!attachmentEngine->findAttachmentByAttachmentId(attachmentId).isNull())
            continue;
        m_storage->deleteAttachmentFileAlongWithThumbnail(attachmentId);
        if (loggedAttachmentIds.contains(attachmentId))
            qDebug() << "Attachment file deleted for attachmentId:" << attachmentId;
    }
}

}  // namespace attachment_file_storage_impl
