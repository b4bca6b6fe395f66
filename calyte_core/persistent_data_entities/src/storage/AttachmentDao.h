#pragma once

#include "Attachment.h"
#include "AttachmentSet.h"
#include "EntityIdRange.h"
#include "EntityIdToLastModifiedMap.h"
#include "FlatSet.h"

#include <QByteArray>

// Stored attachments. Id ranges include both ends.
class AttachmentDao
{
public:
    virtual ~AttachmentDao() {}

    virtual long long nextAttachmentId() = 0;
    virtual void insertAttachment(Attachment const& attachment) = 0;
    virtual void updateAttachment(Attachment const& attachment) = 0;
    virtual void deleteAttachmentByAttachmentId(long long attachmentId) = 0;
    virtual void deleteAttachmentsByRoomId(long long roomId) = 0;
    virtual Attachment findAttachmentByAttachmentId(long long attachmentId) = 0;
    virtual AttachmentSet selectAttachmentsByTextMessageId(long long textMessageId) = 0;
    // Those of the ids that exist.
    virtual AttachmentSet selectAttachmentsByAttachmentIds(FlatSet<long long> const& ids) = 0;
    virtual EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(long long roomId) = 0;
    virtual EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(long long roomId, EntityIdRange const& range) = 0;
    // The attachments of the messages the user wrote.
    virtual FlatSet<long long> attachmentIdsByUserId(long long userId) = 0;
    virtual void deleteAttachmentsByTextMessageId(long long textMessageId) = 0;
    // The attachments of the messages the user wrote.
    virtual void deleteAttachmentsByUserId(long long userId) = 0;
    // The checksum of the pages of the room's whole id-to-last-modified map.
    virtual QByteArray attachmentSummaryChecksum(long long roomId, int pageSize) = 0;
    virtual long long attachmentCount() = 0;
};
