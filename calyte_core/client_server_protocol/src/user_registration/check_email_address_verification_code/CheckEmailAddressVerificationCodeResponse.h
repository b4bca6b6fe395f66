/*
 * Carries the result of checking a verification code back to the client as a single boolean item.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// No error item.
class CheckEmailAddressVerificationCodeResponse
    : public ResponseOf<CheckEmailAddressVerificationCodeResponse, ErrorItem::Absent>
{
public:
    CheckEmailAddressVerificationCodeResponse() = default;
    CheckEmailAddressVerificationCodeResponse(int requestId, bool isVerificationCodeValid)
        : ResponseOf(requestId, ResponseError())
        , m_isVerificationCodeValid(isVerificationCodeValid)
    {
    }

    bool isVerificationCodeValid() const { return m_isVerificationCodeValid; }

    static auto body() { return declareBody(CALYTE_ITEM(m_isVerificationCodeValid)); }

private:
    // False until a body or the constructor sets it, so a default-constructed response does not
    // pass for a confirmed code.
    bool m_isVerificationCodeValid = false;
};

}  // namespace client_server_protocol
