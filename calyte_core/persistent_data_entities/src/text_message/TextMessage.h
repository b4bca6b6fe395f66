#pragma once

#include "TextMarkupType.h"
#include "TextMessageProperties.h"
#include "TextMessageType.h"

#include <QString>
#include <QtGlobal>

// One message posted into a room: a chat message, an issue or a meeting. A message with a
// positive parent id is a comment in the discussion of that top-level message.
class TextMessage
{
public:
    TextMessage() = default;
    TextMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                const TextMessageType& textMessageType, const TextMarkupType& textMarkupType, const QString& text,
                const TextMessageProperties& properties, qint64 createdUtcMillis, qint64 lastModifiedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 textMessageId() const { return m_textMessageId; }
    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    qint64 parentTextMessageId() const { return m_parentTextMessageId; }
    TextMessageType textMessageType() const { return m_textMessageType; }
    TextMarkupType textMarkupType() const { return m_textMarkupType; }
    const QString& text() const { return m_text; }
    const TextMessageProperties& properties() const { return m_properties; }
    TextMessageProperties& properties() { return m_properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

    void setTextMessageType(const TextMessageType& textMessageType) { m_textMessageType = textMessageType; }
    void setTextMarkupType(const TextMarkupType& textMarkupType) { m_textMarkupType = textMarkupType; }
    void setText(const QString& text) { m_text = text; }
    void setLastModifiedUtcMillis(qint64 lastModifiedUtcMillis) { m_lastModifiedUtcMillis = lastModifiedUtcMillis; }

    bool isComment() const { return isParentTextMessageIdDefined(m_parentTextMessageId); }
    static bool isParentTextMessageIdDefined(qint64 parentTextMessageId) { return parentTextMessageId > 0; }

    // After a change by the user: unread for everybody else, read by that user now.
    void makeUnread(qint64 userId);

    QString toString() const;

    bool operator==(const TextMessage& other) const;
    bool operator!=(const TextMessage& other) const { return !(*this == other); }

    static bool isEqualByDatabaseKeysAndParent(const TextMessage& a, const TextMessage& b);

private:
    bool m_isNull = true;
    qint64 m_textMessageId = 0;
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    qint64 m_parentTextMessageId = 0;
    TextMessageType m_textMessageType = TextMessageType::Regular;
    TextMarkupType m_textMarkupType = TextMarkupType::TextPlain;
    QString m_text;
    TextMessageProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};

// Key of the message in the entity sets.
inline qint64 entityPrimaryKey(const TextMessage& textMessage)
{
    return textMessage.textMessageId();
}
