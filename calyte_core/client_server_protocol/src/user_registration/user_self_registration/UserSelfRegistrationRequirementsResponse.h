/*
 * Tells the client whether it may offer self-registration and whether an e-mail address has to be
 * verified for it. Both answers travel as boolean items of one body.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The two switches of the server's self-registration setting. No error item.
class UserSelfRegistrationRequirementsResponse
    : public ResponseOf<UserSelfRegistrationRequirementsResponse, ErrorItem::Absent>
{
public:
    UserSelfRegistrationRequirementsResponse() = default;
    // Two bool parameters in a row compile when swapped; the enabled switch comes first, as in
    // body().
    UserSelfRegistrationRequirementsResponse(int requestId, bool isUserSelfRegistrationEnabled,
                                             bool isEmailVerificationRequired)
        : ResponseOf(requestId, ResponseError())
        , m_isUserSelfRegistrationEnabled(isUserSelfRegistrationEnabled)
        , m_isEmailVerificationRequired(isEmailVerificationRequired)
    {
    }

    bool isUserSelfRegistrationEnabled() const { return m_isUserSelfRegistrationEnabled; }
    bool isEmailVerificationRequired() const { return m_isEmailVerificationRequired; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_isUserSelfRegistrationEnabled), CALYTE_ITEM(m_isEmailVerificationRequired));
    }

private:
    // Both start as false, so a default-constructed response reads as registration being switched
    // off.
    bool m_isUserSelfRegistrationEnabled = false;
    bool m_isEmailVerificationRequired = false;
};

}  // namespace client_server_protocol
