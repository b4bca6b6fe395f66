/*
 * Answers the update of a message with the id of that message or with an error; the id is stored
 * in the base and read through its textMessageId().
 */
#pragma once

#include "TextMessageIdResponseOf.h"

namespace client_server_protocol {

class UpdateTextMessageResponse : public TextMessageIdResponseOf<UpdateTextMessageResponse>
{
public:
    // A label, not a member: this class declares no such field.
    static constexpr const char* textMessageIdLabel = "m_updatedTextMessageId";

    UpdateTextMessageResponse() = default;
    // The error form: id -1.
    UpdateTextMessageResponse(int requestId, const ResponseError& error)
        : TextMessageIdResponseOf(requestId, error)
    {
    }
    UpdateTextMessageResponse(int requestId, qint64 updatedTextMessageId)
        : TextMessageIdResponseOf(requestId, updatedTextMessageId)
    {
    }

    qint64 updatedTextMessageId() const { return textMessageId(); }
};

}  // namespace client_server_protocol
