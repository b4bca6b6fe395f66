/*
 * Builds, compares and prints messages, and resets their read state. A message built with the full
 * constructor is not null, whatever its values are, while a default one is. Two comparisons exist:
 * operator== covers all fields, including the properties with their read times, and
 * isEqualByDatabaseKeysAndParent covers four ids. makeUnread can change the result of the first
 * but not of the second.
 */
#include "TextMessage.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDateTime>

TextMessage::TextMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                         const TextMessageType& textMessageType, const TextMarkupType& textMarkupType,
                         const QString& text, const TextMessageProperties& properties, qint64 createdUtcMillis,
                         qint64 lastModifiedUtcMillis)
    : m_isNull(false)
    , m_textMessageId(textMessageId)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_parentTextMessageId(parentTextMessageId)
    , m_textMessageType(textMessageType)
    , m_textMarkupType(textMarkupType)
    , m_text(text)
    , m_properties(properties)
    , m_createdUtcMillis(createdUtcMillis)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

// Works in place on the read times inside m_properties, through the reference from the non-const
// accessor. The last edited time in the properties is not touched here.
void TextMessage::makeUnread(qint64 userId)
{
    // The clock is read once, so the modification time and the user's read time are equal.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_lastModifiedUtcMillis = now;
    TextMessageReadTimestamps& timestamps = m_properties.textMessageReadTimestamps();
    // Clearing has to come before the insert, or the user's new entry would be lost with the
    // others.
    timestamps.clear();
    timestamps.insert(userId, now);
}

QString TextMessage::toString() const
{
    // Q_FUNC_INFO gives the signature of the function it stands in, so it has to be written here
    // and not in a shared helper.
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)), QString());
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    helper.append(QStringLiteral("m_userId"), QString::number(m_userId));
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    helper.append(QStringLiteral("m_parentTextMessageId"), QString::number(m_parentTextMessageId));
    helper.append(QStringLiteral("m_textMessageType.name()"), m_textMessageType.name());
    helper.append(QStringLiteral("m_textMarkupType.name()"), m_textMarkupType.name());
    helper.append(QStringLiteral("m_text"), m_text);
    helper.append(QStringLiteral("m_properties.toString()"), m_properties.toString());
    helper.append(QStringLiteral("m_createdUtcMillis"), QString::number(m_createdUtcMillis));
    helper.append(QStringLiteral("m_lastModifiedUtcMillis"), QString::number(m_lastModifiedUtcMillis));
    return helper.toString();
}

bool TextMessage::operator==(const TextMessage& other) const
{
    return m_isNull == other.m_isNull && m_textMessageId == other.m_textMessageId && m_userId == other.m_userId
        && m_roomId == other.m_roomId && m_parentTextMessageId == other.m_parentTextMessageId
        && m_textMessageType == other.m_textMessageType && m_textMarkupType == other.m_textMarkupType
        && m_text == other.m_text && m_properties == other.m_properties
        && m_createdUtcMillis == other.m_createdUtcMillis && m_lastModifiedUtcMillis == other.m_lastModifiedUtcMillis;
}

// The null flag, types, text, properties and times are ignored, so a message and its edited copy
// match as long as the four ids agree.
bool TextMessage::isEqualByDatabaseKeysAndParent(const TextMessage& a, const TextMessage& b)
{
    return a.m_textMessageId == b.m_textMessageId && a.m_userId == b.m_userId && a.m_roomId == b.m_roomId
        && a.m_parentTextMessageId == b.m_parentTextMessageId;
}
