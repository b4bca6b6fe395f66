#pragma once

#include "TextMessageSetWire.h"

namespace client_server_protocol {

// The messages asked for, lowest ids first, as many as fit in 7,549,747 bytes (nine tenths of an
// 8 MiB frame); the others are left out with a warning. No error item and no error form.
class TextMessagesResponse : public ResponseOf<TextMessagesResponse, ErrorItem::Absent>
{
public:
    static constexpr int maxTextMessagesByteCount = 0x733333;

    TextMessagesResponse() = default;
    TextMessagesResponse(int requestId, const TextMessageSet& textMessages)
        : ResponseOf(requestId, ResponseError())
        , m_textMessages(textMessages)
    {
    }

    const TextMessageSet& textMessages() const { return m_textMessages; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(TextMessageSetWithin<maxTextMessagesByteCount>, m_textMessages).shownBySize(),
                           CALYTE_FILLER(ByteArray, QByteArray()).neverRead());
    }

private:
    TextMessageSet m_textMessages;
};

}  // namespace client_server_protocol
