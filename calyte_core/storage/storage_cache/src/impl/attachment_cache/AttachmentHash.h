#pragma once

#include "AttachmentDao.h"
#include "ExpiringCache.h"

#include <QHash>

namespace storage_cache_impl {

// The attachments used last (at most 1024) and the attachment ids of each text message asked
// for. Evicting an attachment keeps its message's id set: the set stays right, and the
// attachment is read again by id when next wanted. A write drops what it touches; the next read
// loads it. The DAO is not owned.
class AttachmentHash
{
public:
    static constexpr qint64 kCapacity = 1024;

    explicit AttachmentHash(AttachmentDao* dao);

    Attachment findAttachmentByAttachmentId(qint64 attachmentId);
    AttachmentSet selectAttachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds);
    AttachmentSet selectAttachmentsByTextMessageId(qint64 textMessageId);

    void onAttachmentInserted(const Attachment& attachment);
    void onAttachmentUpdated(const Attachment& newAttachment, const Attachment& oldAttachment);
    void onAttachmentDeleted(const Attachment& attachment);

    void clear();
    QString toString() const;

    // Without counting as a use.
    bool holds(qint64 attachmentId) const { return m_hash.contains(attachmentId); }

private:
    void forget(const Attachment& attachment);

    AttachmentDao* m_dao;
    ExpiringCache<Attachment> m_hash;
    QHash<qint64, FlatSet<qint64>> m_textMessageIdToAttachmentIdsMap;
};

}  // namespace storage_cache_impl
