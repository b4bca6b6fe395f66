#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks the server to mail a verification code for registering this user name with this address.
class SendEmailAddressVerificationCodeRequest : public RequestOf<SendEmailAddressVerificationCodeRequest>
{
public:
    SendEmailAddressVerificationCodeRequest() = default;
    SendEmailAddressVerificationCodeRequest(int requestId, const QString& userName, const QString& emailAddress)
        : RequestOf(requestId)
        , m_userName(userName)
        , m_emailAddress(emailAddress)
    {
    }

    const QString& userName() const { return m_userName; }
    const QString& emailAddress() const { return m_emailAddress; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userName), CALYTE_ITEM(m_emailAddress)); }

private:
    QString m_userName;
    QString m_emailAddress;
};

}  // namespace client_server_protocol
