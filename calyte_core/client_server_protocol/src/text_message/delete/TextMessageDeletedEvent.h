/*
 * Announces a deletion by the message's id alone, where the created event carries the whole
 * message.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

class TextMessageDeletedEvent : public NetworkMessageOf<TextMessageDeletedEvent>
{
public:
    TextMessageDeletedEvent() = default;
    // NotNull() sets this apart from the default-constructed event, whose id stays 0.
    explicit TextMessageDeletedEvent(qint64 textMessageId)
        : NetworkMessageOf(NotNull())
        , m_textMessageId(textMessageId)
    {
    }

    qint64 textMessageId() const { return m_textMessageId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_textMessageId)); }

private:
    qint64 m_textMessageId = 0;
};

}  // namespace client_server_protocol
