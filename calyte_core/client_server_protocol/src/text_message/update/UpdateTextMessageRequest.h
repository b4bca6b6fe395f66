/*
 * Declares the request that gives an existing message a new type, markup, text and properties blob
 * in one step, with one body item for the id and one for each value.
 */
#pragma once

#include "MessageBody.h"
#include "TextMarkupType.h"
#include "TextMessageType.h"

namespace client_server_protocol {

// The new type, markup, text and properties form of a message.
class UpdateTextMessageRequest : public RequestOf<UpdateTextMessageRequest>
{
public:
    UpdateTextMessageRequest() = default;
    UpdateTextMessageRequest(int requestId, qint64 textMessageId, const TextMessageType& textMessageType,
                             const TextMarkupType& textMarkupType, const QString& text, const QByteArray& properties)
        : RequestOf(requestId)
        , m_textMessageId(textMessageId)
        , m_textMessageType(textMessageType)
        , m_textMarkupType(textMarkupType)
        , m_text(text)
        , m_properties(properties)
    {
    }

    qint64 textMessageId() const { return m_textMessageId; }
    TextMessageType textMessageType() const { return m_textMessageType; }
    TextMarkupType textMarkupType() const { return m_textMarkupType; }
    const QString& text() const { return m_text; }
    const QByteArray& properties() const { return m_properties; }

    static auto body()
    {
        // The items are written and read in this order, so a swap or an insertion changes the
        // format for both peers. The properties blob is marked to be shown by size, the text is
        // not.
        return declareBody(CALYTE_ITEM(m_textMessageId), CALYTE_ITEM(m_textMessageType), CALYTE_ITEM(m_textMarkupType),
                           CALYTE_ITEM(m_text), CALYTE_ITEM(m_properties).shownBySize());
    }

private:
    // The default id is 0 here, unlike the -1 of the null request in TextMessageSetterRequestOf.
    qint64 m_textMessageId = 0;
    TextMessageType m_textMessageType = TextMessageType::Regular;
    TextMarkupType m_textMarkupType = TextMarkupType::TextPlain;
    QString m_text;
    QByteArray m_properties;
};

}  // namespace client_server_protocol
