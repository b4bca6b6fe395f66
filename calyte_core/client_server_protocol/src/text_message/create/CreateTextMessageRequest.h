#pragma once

#include "MessageBody.h"
#include "TextMarkupType.h"
#include "TextMessageType.h"

namespace client_server_protocol {

// A new message in a room, as a comment when the parent id is above 0. The properties are the
// TextMessageProperties form as the client sent it; what of it the server takes over is the
// handler's choice.
class CreateTextMessageRequest : public RequestOf<CreateTextMessageRequest>
{
public:
    CreateTextMessageRequest() = default;
    CreateTextMessageRequest(int requestId, qint64 roomId, qint64 parentTextMessageId,
                             const TextMessageType& textMessageType, const TextMarkupType& textMarkupType,
                             const QString& text, const QByteArray& properties)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_parentTextMessageId(parentTextMessageId)
        , m_textMessageType(textMessageType)
        , m_textMarkupType(textMarkupType)
        , m_text(text)
        , m_properties(properties)
    {
    }

    qint64 roomId() const { return m_roomId; }
    // 0: a message of the room's main thread.
    qint64 parentTextMessageId() const { return m_parentTextMessageId; }
    TextMessageType textMessageType() const { return m_textMessageType; }
    TextMarkupType textMarkupType() const { return m_textMarkupType; }
    const QString& text() const { return m_text; }
    const QByteArray& properties() const { return m_properties; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_parentTextMessageId), CALYTE_ITEM(m_textMessageType),
                           CALYTE_ITEM(m_textMarkupType), CALYTE_ITEM(m_text),
                           CALYTE_ITEM(m_properties).shownBySize(".length()"));
    }

private:
    qint64 m_roomId = 0;
    qint64 m_parentTextMessageId = 0;
    TextMessageType m_textMessageType = TextMessageType::Regular;
    TextMarkupType m_textMarkupType = TextMarkupType::TextPlain;
    QString m_text;
    QByteArray m_properties;
};

}  // namespace client_server_protocol
