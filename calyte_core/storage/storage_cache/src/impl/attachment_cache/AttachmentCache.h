#pragma once

#include "AttachmentDao.h"
#include "AttachmentHash.h"
#include "AttachmentSyncCaches.h"

namespace storage_cache_impl {

// The attachment DAO served from memory: single attachments and the ids per text message, the
// per-room id-to-last-modified maps and the rooms' summary checksums. Writes go to the DAO first,
// then to the sub-caches; bulk deletes drop everything first. The DAO is not owned.
class AttachmentCache : public AttachmentDao
{
public:
    explicit AttachmentCache(AttachmentDao* dao);

    long long nextAttachmentId() override;
    void insertAttachment(const Attachment& attachment) override;
    void updateAttachment(const Attachment& attachment) override;
    void deleteAttachmentByAttachmentId(long long attachmentId) override;
    void deleteAttachmentsByRoomId(long long roomId) override;
    Attachment findAttachmentByAttachmentId(long long attachmentId) override;
    AttachmentSet selectAttachmentsByTextMessageId(long long textMessageId) override;
    AttachmentSet selectAttachmentsByAttachmentIds(const FlatSet<long long>& ids) override;
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(long long roomId) override;
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(long long roomId, const EntityIdRange& range) override;
    FlatSet<long long> attachmentIdsByUserId(long long userId) override;
    void deleteAttachmentsByTextMessageId(long long textMessageId) override;
    void deleteAttachmentsByUserId(long long userId) override;
    QByteArray attachmentSummaryChecksum(long long roomId, int pageSize) override;
    long long attachmentCount() override;

    void clear();
    QString toString() const;

    const AttachmentHash& attachmentHash() const { return m_attachmentHash; }

private:
    AttachmentDao* m_dao;
    AttachmentHash m_attachmentHash;
    AttachmentIdToLastModifiedCache m_attachmentIdToLastModifiedCache;
    AttachmentSummaryChecksumCache m_attachmentSummaryChecksumCache;
};

}  // namespace storage_cache_impl
