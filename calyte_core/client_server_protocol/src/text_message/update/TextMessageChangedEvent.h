#pragma once

#include "TextMessageEventOf.h"

namespace client_server_protocol {

// Carries the message after the change.
class TextMessageChangedEvent : public TextMessageEventOf<NetworkMessageOf<TextMessageChangedEvent>>
{
public:
    TextMessageChangedEvent() = default;
    explicit TextMessageChangedEvent(const TextMessage& textMessage)
        : TextMessageEventOf(textMessage, NotNull())
    {
    }
};

}  // namespace client_server_protocol
