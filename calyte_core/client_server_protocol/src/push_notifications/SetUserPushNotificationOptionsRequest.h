#pragma once

#include "MessageBody.h"
#include "UserPushNotificationOptions.h"

namespace client_server_protocol {

// Whether the requesting session wants pushes, and in which presence statuses. An options form
// that does not read gives the default options, not a bad body.
class SetUserPushNotificationOptionsRequest
    : public RequestOf<SetUserPushNotificationOptionsRequest, RequestText::WithoutNullFlag>
{
public:
    SetUserPushNotificationOptionsRequest() = default;
    SetUserPushNotificationOptionsRequest(int requestId, const UserPushNotificationOptions& userPushNotificationOptions)
        : RequestOf(requestId)
        , m_userPushNotificationOptions(userPushNotificationOptions)
    {
    }

    const UserPushNotificationOptions& userPushNotificationOptions() const { return m_userPushNotificationOptions; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userPushNotificationOptions)); }

private:
    UserPushNotificationOptions m_userPushNotificationOptions;
};

class SetUserPushNotificationOptionsResponse : public SimpleResponseOf<SetUserPushNotificationOptionsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
