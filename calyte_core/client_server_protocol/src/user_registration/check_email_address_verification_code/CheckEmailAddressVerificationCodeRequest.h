/*
 * Carries a user name, an e-mail address and a verification code to the server as three strings.
 * The constructor fills them, and body() declares them as the items of the message.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks whether a code matches the pending verification of this user name and address; changes
// nothing on the server.
class CheckEmailAddressVerificationCodeRequest : public RequestOf<CheckEmailAddressVerificationCodeRequest>
{
public:
    CheckEmailAddressVerificationCodeRequest() = default;
    // All three texts are QString, so swapped arguments still compile; the order is name, address,
    // code.
    CheckEmailAddressVerificationCodeRequest(int requestId, const QString& userName, const QString& emailAddress,
                                             const QString& verificationCode)
        : RequestOf(requestId)
        , m_userName(userName)
        , m_emailAddress(emailAddress)
        , m_verificationCode(verificationCode)
    {
    }

    const QString& userName() const { return m_userName; }
    const QString& emailAddress() const { return m_emailAddress; }
    const QString& verificationCode() const { return m_verificationCode; }

    static auto body()
    {
        // The items are positional, so both ends have to list them in the same order. Only the
        // code is marked secret.
        return declareBody(CALYTE_ITEM(m_userName), CALYTE_ITEM(m_emailAddress),
                           CALYTE_ITEM(m_verificationCode).secret());
    }

private:
    QString m_userName;
    QString m_emailAddress;
    QString m_verificationCode;
};

}  // namespace client_server_protocol
