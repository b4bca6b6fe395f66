/*
 * Abstract access to attachment records, each tied to a text message. Writes take either a whole
 * Attachment or the ids to act on, while the const reads return objects, sets and maps by value.
 * EngineImpl::create connects to an engineEvent signal, which the implementation has to declare
 * because this interface does not.
 */
#pragma once

#include "Attachment.h"
#include "AttachmentSet.h"
#include "AttachmentState.h"
#include "EntityIdRange.h"
#include "EntityIdToLastModifiedMap.h"
#include "EntityPageList.h"
#include "FlatSet.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// Attachment records.
class AttachmentEngine : public QObject
{
    Q_OBJECT

public:
    explicit AttachmentEngine(QObject* parent)
        : QObject(parent)
    {
    }

    virtual Attachment createAttachment(qint64 textMessageId, const QString& fileName, qint64 fileSize) = 0;
    // Takes a complete record, so nothing is returned; the overload above starts from separate
    // values and returns the resulting Attachment.
    virtual void createAttachment(const Attachment& attachment, bool isNewlyCreated) = 0;
    virtual void updateAttachment(const Attachment& attachment) = 0;
    virtual void updateAttachmentState(qint64 attachmentId, const AttachmentState& attachmentState) = 0;
    virtual void createOrUpdateAttachments(const AttachmentSet& attachments) = 0;
    virtual void deleteAttachmentByAttachmentId(qint64 attachmentId) = 0;
    virtual void deleteAttachmentsByRoomIdAndAttachmentIdRange(qint64 roomId, const EntityIdRange& range) = 0;
    // Both ids are qint64, so swapped arguments still compile: the attachment comes first, the
    // target message second.
    virtual void moveAttachmentToAnotherTextMessage(qint64 attachmentId, qint64 textMessageId) = 0;
    virtual Attachment findAttachmentByAttachmentId(qint64 attachmentId) const = 0;
    virtual AttachmentSet attachmentsByTextMessageId(qint64 textMessageId) const = 0;
    virtual AttachmentSet attachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds) const = 0;
    // Compare checksums only when they were made with the same perPage.
    virtual QByteArray attachmentsSummaryChecksum(qint64 roomId, int perPage) const = 0;
    virtual EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId) const = 0;
    virtual EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId,
                                                                    const EntityIdRange& range) const = 0;
    virtual qint64 attachmentCount() const = 0;
};
