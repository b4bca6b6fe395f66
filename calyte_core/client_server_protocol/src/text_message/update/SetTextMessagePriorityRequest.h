/*
 * Specialises the shared message setter for a priority. The constructor passes message id and
 * priority to the base, and the getter fetches the priority back from there. The response adds no
 * data of its own.
 */
#pragma once

#include "TextMessagePriority.h"
#include "TextMessageSetterRequestOf.h"

namespace client_server_protocol {

class SetTextMessagePriorityRequest
    : public TextMessageSetterRequestOf<SetTextMessagePriorityRequest, TextMessagePriority>
{
public:
    static constexpr const char* valueName = "m_textMessagePriority";

    SetTextMessagePriorityRequest() = default;
    SetTextMessagePriorityRequest(int requestId, qint64 textMessageId, const TextMessagePriority& textMessagePriority)
        : TextMessageSetterRequestOf(requestId, textMessageId, textMessagePriority)
    {
    }

    // Returned by value, so the result does not depend on the request's lifetime.
    TextMessagePriority textMessagePriority() const { return value(); }
};

class SetTextMessagePriorityResponse : public SimpleResponseOf<SetTextMessagePriorityResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
