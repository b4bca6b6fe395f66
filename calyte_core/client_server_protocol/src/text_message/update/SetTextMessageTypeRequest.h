/*
 * Applies the shared message setter to a message's type, leaving storage of the id and value to
 * the base and adding only a label, a named getter and a response type.
 */
#pragma once

#include "TextMessageType.h"
#include "TextMessageSetterRequestOf.h"

namespace client_server_protocol {

class SetTextMessageTypeRequest : public TextMessageSetterRequestOf<SetTextMessageTypeRequest, TextMessageType>
{
public:
    static constexpr const char* valueName = "m_textMessageType";

    // Needed beside the other constructor, whose declaration suppresses the implicit default one.
    SetTextMessageTypeRequest() = default;
    SetTextMessageTypeRequest(int requestId, qint64 textMessageId, const TextMessageType& textMessageType)
        : TextMessageSetterRequestOf(requestId, textMessageId, textMessageType)
    {
    }

    TextMessageType textMessageType() const { return value(); }
};

class SetTextMessageTypeResponse : public SimpleResponseOf<SetTextMessageTypeResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
