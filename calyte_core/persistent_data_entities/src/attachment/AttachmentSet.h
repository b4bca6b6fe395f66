#pragma once

#include "Attachment.h"
#include "FlatSet.h"

#include <QList>

// Attachments ascending by id, one attachment per id.
class AttachmentSet
{
public:
    AttachmentSet() = default;
    explicit AttachmentSet(const QList<Attachment>& attachments);

    // Replaces a stored attachment with the same id whole.
    void insert(const Attachment& attachment);
    // The other set's records win for ids present in both.
    void insert(const AttachmentSet& attachments);

    FlatSet<qint64> attachmentIds() const;

    const QList<Attachment>& attachments() const { return m_attachments; }
    qsizetype size() const { return m_attachments.size(); }
    bool isEmpty() const { return m_attachments.isEmpty(); }
    QList<Attachment>::const_iterator begin() const { return m_attachments.cbegin(); }
    QList<Attachment>::const_iterator end() const { return m_attachments.cend(); }

    bool operator==(const AttachmentSet& other) const { return m_attachments == other.m_attachments; }
    bool operator!=(const AttachmentSet& other) const { return !(*this == other); }

private:
    QList<Attachment> m_attachments;
};
