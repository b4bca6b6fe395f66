/*
 * Carries a yes or no about a user name back to the client as a single boolean item.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// No error item.
class IsUserNameAvailableResponse : public ResponseOf<IsUserNameAvailableResponse, ErrorItem::Absent>
{
public:
    IsUserNameAvailableResponse() = default;
    IsUserNameAvailableResponse(int requestId, bool isUserNameAvailable)
        : ResponseOf(requestId, ResponseError())
        , m_isUserNameAvailable(isUserNameAvailable)
    {
    }

    bool isUserNameAvailable() const { return m_isUserNameAvailable; }

    static auto body() { return declareBody(CALYTE_ITEM(m_isUserNameAvailable)); }

private:
    // Starts as false, so a default-constructed response does not report a name as free; isNull()
    // tells it from a real refusal.
    bool m_isUserNameAvailable = false;
};

}  // namespace client_server_protocol
