/*
 * Declares the store for rows of the ATTACHMENT table: writes of single attachments, deletes by
 * attachment, room, text message or user, lookups by id or id set, and per-room maps of
 * last-modified times with a checksum over them. The database is reached through the DaoImplNeeds
 * pointer given at construction, so that object has to outlive this one.
 */
#pragma once

#include "AttachmentDao.h"

namespace storage_impl {

class DaoImplNeeds;

class AttachmentDaoImpl : public AttachmentDao
{
public:
    // Creates ATTACHMENT and its indexes.
    explicit AttachmentDaoImpl(DaoImplNeeds* needs);

    long long nextAttachmentId() override;
    void insertAttachment(Attachment const& attachment) override;
    // Rewrites every column but the id, the creation time included.
    void updateAttachment(Attachment const& attachment) override;
    void deleteAttachmentByAttachmentId(long long attachmentId) override;
    void deleteAttachmentsByRoomId(long long roomId) override;
    Attachment findAttachmentByAttachmentId(long long attachmentId) override;
    AttachmentSet selectAttachmentsByTextMessageId(long long textMessageId) override;
    AttachmentSet selectAttachmentsByAttachmentIds(FlatSet<long long> const& ids) override;
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(long long roomId) override;
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(long long roomId, EntityIdRange const& range) override;
    FlatSet<long long> attachmentIdsByUserId(long long userId) override;
    void deleteAttachmentsByTextMessageId(long long textMessageId) override;
    void deleteAttachmentsByUserId(long long userId) override;
    QByteArray attachmentSummaryChecksum(long long roomId, int pageSize) override;
    long long attachmentCount() override;

private:
    // Takes the statement text along with the id, so deletes that differ just in their WHERE
    // column can share one body.
    void deleteById(const char* sql, qint64 id);

    DaoImplNeeds* m_needs;
};

}  // namespace storage_impl
