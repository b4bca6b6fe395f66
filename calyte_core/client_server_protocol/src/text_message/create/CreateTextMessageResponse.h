/*
 * Reports the id of a newly created message or an error, with storage and body in the shared base.
 */
#pragma once

#include "TextMessageIdResponseOf.h"

namespace client_server_protocol {

class CreateTextMessageResponse : public TextMessageIdResponseOf<CreateTextMessageResponse>
{
public:
    // The base's body() reads this as Derived::textMessageIdLabel, so it must keep its name and
    // stay public.
    static constexpr const char* textMessageIdLabel = "m_createdTextMessageId";

    CreateTextMessageResponse() = default;
    // The error form: no message, id -1.
    CreateTextMessageResponse(int requestId, const ResponseError& error)
        : TextMessageIdResponseOf(requestId, error)
    {
    }
    CreateTextMessageResponse(int requestId, qint64 createdTextMessageId)
        : TextMessageIdResponseOf(requestId, createdTextMessageId)
    {
    }

    // Opens up the base's accessor, which is protected there.
    qint64 createdTextMessageId() const { return textMessageId(); }
};

}  // namespace client_server_protocol
