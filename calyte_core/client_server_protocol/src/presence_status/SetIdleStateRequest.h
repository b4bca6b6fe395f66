/*
 * Carries one session's switch between idle and active as a single bool. The request id goes to
 * the base class, so body() declares the flag alone, and the response adds no fields of its own.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The requesting session became idle (true) or active again.
class SetIdleStateRequest : public RequestOf<SetIdleStateRequest>
{
public:
    SetIdleStateRequest() = default;
    SetIdleStateRequest(int requestId, bool isIdleState)
        : RequestOf(requestId)
        , m_isIdleState(isIdleState)
    {
    }

    bool isIdleState() const { return m_isIdleState; }

    static auto body() { return declareBody(CALYTE_ITEM(m_isIdleState)); }

private:
    // A default-constructed request says active until a body is read into it.
    bool m_isIdleState = false;
};

class SetIdleStateResponse : public SimpleResponseOf<SetIdleStateResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
