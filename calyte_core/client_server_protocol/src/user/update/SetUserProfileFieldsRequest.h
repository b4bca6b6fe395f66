#pragma once

#include "MessageBody.h"
#include "UserProperties.h"

namespace client_server_protocol {

// Replaces the profile fields of an account with those of a whole properties record; a blob that
// is no properties record reads as the default one.
class SetUserProfileFieldsRequest : public RequestOf<SetUserProfileFieldsRequest, RequestText::WithoutRequestId>
{
public:
    SetUserProfileFieldsRequest() = default;
    SetUserProfileFieldsRequest(int requestId, qint64 userId, const UserProperties& userProfileFields)
        : RequestOf(requestId)
        , m_userId(userId)
        , m_userProfileFields(userProfileFields)
    {
    }

    qint64 userId() const { return m_userId; }
    const UserProperties& userProfileFields() const { return m_userProfileFields; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userId), CALYTE_ITEM(m_userProfileFields)); }

private:
    qint64 m_userId = 0;
    UserProperties m_userProfileFields;
};

class SetUserProfileFieldsResponse : public SimpleResponseOf<SetUserProfileFieldsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
