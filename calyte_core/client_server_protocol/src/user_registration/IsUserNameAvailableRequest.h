#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks whether a name passes the user-name validation and is not taken; allowed before login.
class IsUserNameAvailableRequest : public RequestOf<IsUserNameAvailableRequest, RequestText::WithoutRequestId>
{
public:
    IsUserNameAvailableRequest() = default;
    IsUserNameAvailableRequest(int requestId, const QString& userName)
        : RequestOf(requestId)
        , m_userName(userName)
    {
    }

    const QString& userName() const { return m_userName; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userName)); }

private:
    QString m_userName;
};

}  // namespace client_server_protocol
