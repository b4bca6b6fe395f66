/*
 * Keeps attachment records consistent with the text messages they hang on. A write first looks up
 * the rows it depends on, then changes the storage and last emits its event; a refused write logs
 * a critical line, stores nothing and emits nothing. Changes of state go through updateAttachment,
 * and a change of keys is carried out as a delete followed by a create. Reads go straight to the
 * attachment DAO.
 */
#include "AttachmentEngineImpl.h"

#include "AttachmentCreatedEngineEvent.h"
#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "Engine.h"
#include "EngineError.h"
#include "Storage.h"

#include <QDateTime>
#include <QDebug>

namespace engine_impl {

AttachmentEngineImpl::AttachmentEngineImpl(Storage* storage, Engine* engine)
    : AttachmentEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

// Makes a new record from a message id. The room id is copied from the message, so the two agree
// without a call to fitsItsTextMessage. If the message is missing, a default-constructed
// Attachment is returned, which the caller has to check for.
Attachment AttachmentEngineImpl::createAttachment(qint64 textMessageId, const QString& fileName, qint64 fileSize)
{
    const TextMessage textMessage = m_storage->textMessageDao()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull()) {
        qCritical() << "TextMessage not found by textMessageId=" << textMessageId;
        return Attachment();
    }
    AttachmentDao* dao = m_storage->attachmentDao();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // One clock reading serves as both the created and the last modified time, so the two are
    // equal in a fresh record.
    const Attachment attachment(dao->nextAttachmentId(), textMessageId, textMessage.roomId(), AttachmentState::Initial,
                                fileName, fileSize, QByteArray(), AttachmentProperties(), now, now);
    dao->insertAttachment(attachment);
    // Emitted after the insert, so that a directly connected slot can already find the record.
    emit engineEvent(AttachmentCreatedEngineEvent(attachment, true));
    return attachment;
}

bool AttachmentEngineImpl::fitsItsTextMessage(const Attachment& attachment) const
{
    const TextMessage textMessage =
        m_storage->textMessageDao()->findTextMessageByTextMessageId(attachment.textMessageId());
    if (textMessage.isNull()) {
        qCritical() << EngineError::msgTextMessageNotFoundByTextMessageId(attachment.textMessageId());
        return false;
    }
    if (attachment.roomId() != textMessage.roomId()) {
        qCritical() << "attachment.roomId() != textMessage.roomId()";
        return false;
    }
    return true;
}

// Stores a record whose id was chosen by the caller. Nothing is returned, so a refusal shows only
// in the log and in the missing event. isNewlyCreated is not stored; it just travels in the event,
// and createOrUpdateAttachments passes false for it.
void AttachmentEngineImpl::createAttachment(const Attachment& attachment, bool isNewlyCreated)
{
    AttachmentDao* dao = m_storage->attachmentDao();
    if (!dao->findAttachmentByAttachmentId(attachment.attachmentId()).isNull()) {
        qCritical() << "Attachment already exists with attachmentId=" << attachment.attachmentId();
        return;
    }
    if (!fitsItsTextMessage(attachment))
        return;
    dao->insertAttachment(attachment);
    emit engineEvent(AttachmentCreatedEngineEvent(attachment, isNewlyCreated));
}

// Listeners see one of two patterns: a single updated event when the database keys are unchanged,
// or a deleted event followed by a created event when they differ.
void AttachmentEngineImpl::updateAttachment(const Attachment& attachment)
{
    AttachmentDao* dao = m_storage->attachmentDao();
    // Read before the write, because the updated event carries both the new and the old record.
    const Attachment oldAttachment = dao->findAttachmentByAttachmentId(attachment.attachmentId());
    if (oldAttachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << attachment.attachmentId();
        return;
    }
    if (Attachment::isEqualByDatabaseKeys(attachment, oldAttachment)) {
        dao->updateAttachment(attachment);
        emit engineEvent(AttachmentUpdatedEngineEvent(attachment, oldAttachment));
        return;
    }
    // New keys: the record goes and comes again. Checked first, so that a record the new keys
    // cannot hold is kept instead of being lost.
    if (!fitsItsTextMessage(attachment))
        return;
    // The delete has to come first, since createAttachment refuses an id that is still stored. It
    // also removes the upload and download task rows, which the create does not bring back. The
    // deleted event names the old message, because the stored record is read again there.
    deleteAttachmentByAttachmentId(attachment.attachmentId());
    createAttachment(attachment, true);
}

void AttachmentEngineImpl::updateAttachmentState(qint64 attachmentId, const AttachmentState& attachmentState)
{
    const Attachment attachment = findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << attachmentId;
        return;
    }
    // An unchanged state leaves the record alone, so its last modified time does not move and no
    // event is sent.
    if (attachment.attachmentState() == attachmentState) {
        qDebug() << "Nothing to do";
        return;
    }
    // Everything except the state and the last modified time is copied from the stored record,
    // including the created time.
    updateAttachment(Attachment(attachment.attachmentId(), attachment.textMessageId(), attachment.roomId(),
                                attachmentState, attachment.fileName(), attachment.fileSize(),
                                attachment.fileChecksum(), attachment.properties(), attachment.createdUtcMillis(),
                                QDateTime::currentMSecsSinceEpoch()));
}

// Records are handled one by one: a refused record is logged and the loop goes on to the next, so
// part of the set may be stored.
void AttachmentEngineImpl::createOrUpdateAttachments(const AttachmentSet& attachments)
{
    AttachmentDao* dao = m_storage->attachmentDao();
    for (const Attachment& attachment : attachments) {
        if (dao->findAttachmentByAttachmentId(attachment.attachmentId()).isNull())
            createAttachment(attachment, false);
        else
            updateAttachment(attachment);
    }
}

void AttachmentEngineImpl::deleteAttachmentByAttachmentId(qint64 attachmentId)
{
    AttachmentDao* dao = m_storage->attachmentDao();
    // The record is needed for more than the existence check: the event below names its message,
    // which could not be looked up once the row is gone.
    const Attachment attachment = dao->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << attachmentId;
        return;
    }
    // The task rows refer to the attachment row; they go silently with it.
    m_storage->attachmentUploadTaskDao()->deleteAttachmentUploadTaskByAttachmentId(attachmentId);
    m_storage->attachmentDownloadTaskDao()->deleteAttachmentDownloadTaskByAttachmentId(attachmentId);
    dao->deleteAttachmentByAttachmentId(attachmentId);
    emit engineEvent(AttachmentDeletedEngineEvent(attachmentId, attachment.textMessageId()));
}

// Deletes one by one instead of with a single storage call, so that the task rows are removed and
// a deleted event is sent for every attachment found in the range.
void AttachmentEngineImpl::deleteAttachmentsByRoomIdAndAttachmentIdRange(qint64 roomId, const EntityIdRange& range)
{
    for (qint64 attachmentId : m_storage->attachmentDao()->attachmentIdToLastModifiedMap(roomId, range).entityIds())
        deleteAttachmentByAttachmentId(attachmentId);
}

// Moves the record without the delete and create that updateAttachment may use for new keys. For
// example, moving attachment 7 from message 10 in room 1 to message 20 in room 2 stores message id
// 20 and room id 2 under the same attachment id and emits one updated event.
void AttachmentEngineImpl::moveAttachmentToAnotherTextMessage(qint64 attachmentId, qint64 textMessageId)
{
    AttachmentDao* dao = m_storage->attachmentDao();
    const Attachment attachment = dao->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical() << EngineError::msgAttachmentNotFoundByAttachmentId(attachmentId);
        return;
    }
    const TextMessage textMessage = m_storage->textMessageDao()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull()) {
        qCritical() << EngineError::msgTextMessageNotFoundByTextMessageId(textMessageId);
        return;
    }
    // Updated in place, so the task rows stay; the message may lie in another room.
    const Attachment moved(attachmentId, textMessageId, textMessage.roomId(), attachment.attachmentState(),
                           attachment.fileName(), attachment.fileSize(), attachment.fileChecksum(),
                           attachment.properties(), attachment.createdUtcMillis(),
                           QDateTime::currentMSecsSinceEpoch());
    dao->updateAttachment(moved);
    // Carries the old record as well, from which a listener can tell the message and room the
    // attachment came from.
    emit engineEvent(AttachmentUpdatedEngineEvent(moved, attachment));
}

// A missing record is not logged here, so callers test the result with isNull() and decide
// themselves whether that is an error.
Attachment AttachmentEngineImpl::findAttachmentByAttachmentId(qint64 attachmentId) const
{
    return m_storage->attachmentDao()->findAttachmentByAttachmentId(attachmentId);
}

AttachmentSet AttachmentEngineImpl::attachmentsByTextMessageId(qint64 textMessageId) const
{
    return m_storage->attachmentDao()->selectAttachmentsByTextMessageId(textMessageId);
}

AttachmentSet AttachmentEngineImpl::attachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds) const
{
    return m_storage->attachmentDao()->selectAttachmentsByAttachmentIds(attachmentIds);
}

QByteArray AttachmentEngineImpl::attachmentsSummaryChecksum(qint64 roomId, int perPage) const
{
    return m_storage->attachmentDao()->attachmentSummaryChecksum(roomId, perPage);
}

EntityIdToLastModifiedMap AttachmentEngineImpl::attachmentIdToLastModifiedMap(qint64 roomId) const
{
    return m_storage->attachmentDao()->attachmentIdToLastModifiedMap(roomId);
}

EntityIdToLastModifiedMap AttachmentEngineImpl::attachmentIdToLastModifiedMap(qint64 roomId,
                                                                              const EntityIdRange& range) const
{
    return m_storage->attachmentDao()->attachmentIdToLastModifiedMap(roomId, range);
}

qint64 AttachmentEngineImpl::attachmentCount() const
{
    return m_storage->attachmentDao()->attachmentCount();
}

}  // namespace engine_impl
