#pragma once

#include "TextMessageEventOf.h"

namespace client_server_protocol {

class TextMessageCreatedEvent : public TextMessageEventOf<TextMessageCreatedEvent>
{
public:
    TextMessageCreatedEvent() = default;
    explicit TextMessageCreatedEvent(const TextMessage& textMessage)
        : TextMessageEventOf(textMessage)
    {
    }
};

}  // namespace client_server_protocol
