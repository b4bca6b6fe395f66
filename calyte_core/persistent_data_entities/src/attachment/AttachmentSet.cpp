#include "AttachmentSet.h"

#include "EntitySetAlgorithms.h"

AttachmentSet::AttachmentSet(const QList<Attachment>& attachments)
    : m_attachments(attachments)
{
    sortByPrimaryKeyAndRemoveDuplicates(&m_attachments);
}

void AttachmentSet::insert(const Attachment& attachment)
{
    sortedInsert(&m_attachments, attachment);
}

void AttachmentSet::insert(const AttachmentSet& attachments)
{
    // Copied first: inserting a set into itself must not walk a list that is being changed.
    const QList<Attachment> others = attachments.m_attachments;
    for (const Attachment& attachment : others)
        sortedInsert(&m_attachments, attachment);
}

FlatSet<qint64> AttachmentSet::attachmentIds() const
{
    FlatSet<qint64> ids;
    for (const Attachment& attachment : m_attachments)
        ids.insert(attachment.attachmentId());
    return ids;
}
