/*
 * Implements construction, comparison and text output of the attachment record. A
 * default-constructed record is null, and the full constructor is what makes a non-null one.
 * Comparison comes in two strengths: the key comparison looks at the three ids only, and
 * operator== builds on it and adds the remaining fields.
 */
#include "Attachment.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

// The values are stored unchecked, and the record counts as non-null whatever they are, even with
// all ids 0.
Attachment::Attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId,
                       const AttachmentState& attachmentState, const QString& fileName, qint64 fileSize,
                       const QByteArray& fileChecksum, const AttachmentProperties& properties,
                       qint64 createdUtcMillis, qint64 lastModifiedUtcMillis)
    : m_isNull(false)
    , m_attachmentId(attachmentId)
    , m_textMessageId(textMessageId)
    , m_roomId(roomId)
    , m_attachmentState(attachmentState)
    , m_fileName(fileName)
    , m_fileSize(fileSize)
    , m_fileChecksum(fileChecksum)
    , m_properties(properties)
    , m_createdUtcMillis(createdUtcMillis)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

// The null flag is not looked at, so a default-constructed record matches one built with the ids
// 0, 0 and 0, while operator== tells them apart.
bool Attachment::isEqualByDatabaseKeys(const Attachment& a, const Attachment& b)
{
    return a.m_attachmentId == b.m_attachmentId && a.m_textMessageId == b.m_textMessageId
        && a.m_roomId == b.m_roomId;
}

QString Attachment::toString() const
{
    // Q_FUNC_INFO expands to the signature of the enclosing function, so it has to be evaluated
    // here for the class name to come out right.
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    helper.append(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    helper.append(QStringLiteral("m_attachmentState.name()"), m_attachmentState.name());
    helper.append(QStringLiteral("m_fileName"), m_fileName);
    helper.append(QStringLiteral("m_fileSize"), QString::number(m_fileSize));
    helper.append(QStringLiteral("QString(m_fileChecksum.toHex())"), m_fileChecksum);
    helper.append(QStringLiteral("m_properties.toString()"), m_properties.toString());
    helper.append(QStringLiteral("m_createdUtcMillis"), QString::number(m_createdUtcMillis));
    helper.append(QStringLiteral("m_lastModifiedUtcMillis"), QString::number(m_lastModifiedUtcMillis));
    return helper.toString();
}

// A change of the modification time alone makes two records unequal; use isEqualByDatabaseKeys to
// ask whether they have the same keys.
bool Attachment::operator==(const Attachment& other) const
{
    return m_isNull == other.m_isNull && isEqualByDatabaseKeys(*this, other)
        && m_attachmentState == other.m_attachmentState && m_fileName == other.m_fileName
        && m_fileSize == other.m_fileSize && m_fileChecksum == other.m_fileChecksum
        && m_properties == other.m_properties && m_createdUtcMillis == other.m_createdUtcMillis
        && m_lastModifiedUtcMillis == other.m_lastModifiedUtcMillis;
}
