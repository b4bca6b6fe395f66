/*
 * Answers attachment reads from three in-memory sub-caches and keeps them in step with the DAO. A
 * single write reaches the DAO before the sub-caches, so if the DAO throws, they still match the
 * stored data. Bulk deletes empty all three, and later reads fill them again.
 */
#include "AttachmentCache.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

namespace storage_cache_impl {

// The checksum cache is handed the address of the map cache, a member of the same object, so the
// two live equally long.
AttachmentCache::AttachmentCache(AttachmentDao* dao)
    : m_dao(dao)
    , m_attachmentHash(dao)
    , m_attachmentIdToLastModifiedCache(dao)
    , m_attachmentSummaryChecksumCache(&m_attachmentIdToLastModifiedCache)
{
}

long long AttachmentCache::nextAttachmentId()
{
    return m_dao->nextAttachmentId();
}

void AttachmentCache::insertAttachment(const Attachment& attachment)
{
    m_dao->insertAttachment(attachment);
    m_attachmentHash.onAttachmentInserted(attachment);
    m_attachmentIdToLastModifiedCache.onInserted(attachment);
    m_attachmentSummaryChecksumCache.onInserted(attachment);
}

void AttachmentCache::updateAttachment(const Attachment& attachment)
{
    // The stored version straight from the DAO: the hash may have evicted it.
    const Attachment stored = m_dao->findAttachmentByAttachmentId(attachment.attachmentId());
    // An unknown id changes neither the DAO nor the sub-caches.
    if (stored.isNull()) {
        qCritical() << "Attachment not found by attachmentId" << attachment.attachmentId();
        return;
    }
    // The old version has to be read before this call replaces it. It tells the sub-caches what to
    // drop: an attachment moved from room 3 to room 4 must also leave the map of room 3.
    m_dao->updateAttachment(attachment);
    m_attachmentHash.onAttachmentUpdated(attachment, stored);
    m_attachmentIdToLastModifiedCache.onUpdated(attachment, stored);
    m_attachmentSummaryChecksumCache.onUpdated(attachment, stored);
}

void AttachmentCache::deleteAttachmentByAttachmentId(long long attachmentId)
{
    // Looked up before the delete because the sub-caches need its room and text message, not just
    // its id. A miss may load it into the hash, and onAttachmentDeleted takes it out again. An
    // unknown id ends here without a DAO delete.
    const Attachment found = findAttachmentByAttachmentId(attachmentId);
    if (found.isNull())
        return;
    m_dao->deleteAttachmentByAttachmentId(attachmentId);
    m_attachmentHash.onAttachmentDeleted(found);
    m_attachmentIdToLastModifiedCache.onDeleted(found);
    m_attachmentSummaryChecksumCache.onDeleted(found);
}

void AttachmentCache::deleteAttachmentsByRoomId(long long roomId)
{
    // The DAO call does not report which attachments go, and the hash has no index by room, so
    // nothing narrower can be dropped.
    clear();
    m_dao->deleteAttachmentsByRoomId(roomId);
}

Attachment AttachmentCache::findAttachmentByAttachmentId(long long attachmentId)
{
    return m_attachmentHash.findAttachmentByAttachmentId(attachmentId);
}

AttachmentSet AttachmentCache::selectAttachmentsByTextMessageId(long long textMessageId)
{
    return m_attachmentHash.selectAttachmentsByTextMessageId(textMessageId);
}

AttachmentSet AttachmentCache::selectAttachmentsByAttachmentIds(const FlatSet<long long>& ids)
{
    return m_attachmentHash.selectAttachmentsByAttachmentIds(ids);
}

EntityIdToLastModifiedMap AttachmentCache::attachmentIdToLastModifiedMap(long long roomId)
{
    return m_attachmentIdToLastModifiedCache.map(roomId);
}

EntityIdToLastModifiedMap AttachmentCache::attachmentIdToLastModifiedMap(long long roomId, const EntityIdRange& range)
{
    return m_attachmentIdToLastModifiedCache.map(roomId, range);
}

FlatSet<long long> AttachmentCache::attachmentIdsByUserId(long long userId)
{
    // Not cached, like nextAttachmentId() and attachmentCount(), so no write has to refresh it.
    return m_dao->attachmentIdsByUserId(userId);
}

void AttachmentCache::deleteAttachmentsByTextMessageId(long long textMessageId)
{
    clear();
    m_dao->deleteAttachmentsByTextMessageId(textMessageId);
}

void AttachmentCache::deleteAttachmentsByUserId(long long userId)
{
    clear();
    m_dao->deleteAttachmentsByUserId(userId);
}

QByteArray AttachmentCache::attachmentSummaryChecksum(long long roomId, int pageSize)
{
    return m_attachmentSummaryChecksumCache.summaryChecksum(roomId, qint64(pageSize));
}

long long AttachmentCache::attachmentCount()
{
    return m_dao->attachmentCount();
}

void AttachmentCache::clear()
{
    // All three go together, so that no checksum outlives the map it belongs to.
    m_attachmentHash.clear();
    m_attachmentIdToLastModifiedCache.clear();
    m_attachmentSummaryChecksumCache.clear();
}

QString AttachmentCache::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_attachmentHash.toString()"), m_attachmentHash.toString());
    helper.append(QStringLiteral("m_attachmentIdToLastModifiedCache.size()"),
                  QString::number(m_attachmentIdToLastModifiedCache.size()));
    helper.append(QStringLiteral("m_attachmentSummaryChecksumCache.size()"),
                  QString::number(m_attachmentSummaryChecksumCache.size()));
    return helper.toString();
}

}  // namespace storage_cache_impl
