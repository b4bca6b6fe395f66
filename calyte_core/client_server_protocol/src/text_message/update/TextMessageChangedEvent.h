#pragma once

#include "TextMessageEventOf.h"

namespace client_server_protocol {

// Carries the message after the change.
class TextMessageChangedEvent : public TextMessageEventOf<TextMessageChangedEvent>
{
public:
    TextMessageChangedEvent() = default;
    explicit TextMessageChangedEvent(const TextMessage& textMessage)
        : TextMessageEventOf(textMessage)
    {
    }
};

}  // namespace client_server_protocol
