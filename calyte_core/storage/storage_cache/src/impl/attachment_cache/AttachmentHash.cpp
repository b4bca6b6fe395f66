/*
 * Keeps attachments by id and, beside them, the id set of each text message asked for. Reads fill
 * both from the DAO; writes only drop entries through forget(), so new data enters through the
 * next read.
 */
#include "AttachmentHash.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

namespace storage_cache_impl {

AttachmentHash::AttachmentHash(AttachmentDao* dao)
    : m_dao(dao)
    , m_hash(kCapacity)
{
}

Attachment AttachmentHash::findAttachmentByAttachmentId(qint64 attachmentId)
{
    // contains() tells a hit from a miss; value() then also marks the attachment as just used.
    if (m_hash.contains(attachmentId))
        return m_hash.value(attachmentId);
    // A miss is not remembered: the next find asks again.
    const Attachment attachment = m_dao->findAttachmentByAttachmentId(attachmentId);
    if (!attachment.isNull())
        m_hash.insert(attachmentId, attachment);
    return attachment;
}

AttachmentSet AttachmentHash::selectAttachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds)
{
    QList<Attachment> found;
    for (qint64 attachmentId : attachmentIds) {
        const Attachment attachment = findAttachmentByAttachmentId(attachmentId);
        // An id the DAO no longer knows is left out of the result.
        if (!attachment.isNull())
            found.append(attachment);
    }
    return AttachmentSet(found);
}

AttachmentSet AttachmentHash::selectAttachmentsByTextMessageId(qint64 textMessageId)
{
    auto it = m_textMessageIdToAttachmentIdsMap.constFind(textMessageId);
    // Resolving the ids changes m_hash alone, so the iterator stays valid during the call.
    if (it != m_textMessageIdToAttachmentIdsMap.cend())
        return selectAttachmentsByAttachmentIds(*it);
    const AttachmentSet attachments = m_dao->selectAttachmentsByTextMessageId(textMessageId);
    // An empty set is stored too, so a message without attachments costs one DAO query.
    m_textMessageIdToAttachmentIdsMap.insert(textMessageId, attachments.attachmentIds());
    for (const Attachment& attachment : attachments)
        m_hash.insert(attachment.attachmentId(), attachment);
    return attachments;
}

void AttachmentHash::onAttachmentInserted(const Attachment& attachment)
{
    // Needed for the message's id set: if message 5 is cached with {1, 2} and gains attachment 3,
    // a kept set would go on hiding 3.
    forget(attachment);
}

void AttachmentHash::onAttachmentUpdated(const Attachment& newAttachment, const Attachment& oldAttachment)
{
    // Both versions, as the text message may differ: the old one's set still lists the attachment
    // and the new one's lacks it.
    forget(oldAttachment);
    forget(newAttachment);
}

void AttachmentHash::onAttachmentDeleted(const Attachment& attachment)
{
    forget(attachment);
}

void AttachmentHash::clear()
{
    m_hash.clear();
    m_textMessageIdToAttachmentIdsMap.clear();
}

QString AttachmentHash::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_hash.size()"), QString::number(m_hash.size()));
    helper.append(QStringLiteral("m_textMessageIdToAttachmentIdsMap.size()"),
                  QString::number(m_textMessageIdToAttachmentIdsMap.size()));
    return helper.toString();
}

void AttachmentHash::forget(const Attachment& attachment)
{
    m_hash.remove(attachment.attachmentId());
    m_textMessageIdToAttachmentIdsMap.remove(attachment.textMessageId());
}

}  // namespace storage_cache_impl
