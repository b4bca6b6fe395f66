/*
 * Announces a new message by carrying it whole; the body comes from TextMessageEventOf.
 */
#pragma once

#include "TextMessageEventOf.h"

namespace client_server_protocol {

class TextMessageCreatedEvent : public TextMessageEventOf<NetworkMessageOf<TextMessageCreatedEvent>>
{
public:
    TextMessageCreatedEvent() = default;
    // NotNull() is forwarded through TextMessageEventOf to NetworkMessageOf.
    explicit TextMessageCreatedEvent(const TextMessage& textMessage)
        : TextMessageEventOf(textMessage, NotNull())
    {
    }
};

}  // namespace client_server_protocol
