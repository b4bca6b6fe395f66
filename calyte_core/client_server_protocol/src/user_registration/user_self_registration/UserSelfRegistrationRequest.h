/*
 * Carries the data for a new account to the server: name, password, e-mail address and
 * verification code. The constructor fills the four strings and body() declares them as message
 * items, with extra marks on the two confidential ones.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Creates an account; the e-mail address and the code count only when verification is required.
class UserSelfRegistrationRequest : public RequestOf<UserSelfRegistrationRequest>
{
public:
    UserSelfRegistrationRequest() = default;
    // Four QString parameters in a row let swapped arguments compile, so keep to name, password,
    // address, code.
    UserSelfRegistrationRequest(int requestId, const QString& userName, const QString& password,
                                const QString& emailAddress, const QString& verificationCode)
        : RequestOf(requestId)
        , m_userName(userName)
        , m_password(password)
        , m_emailAddress(emailAddress)
        , m_verificationCode(verificationCode)
    {
    }

    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    const QString& emailAddress() const { return m_emailAddress; }
    const QString& verificationCode() const { return m_verificationCode; }

    static auto body()
    {
        // The password and the code carry marks that the name and the address lack; keep them when
        // the list changes.
        return declareBody(CALYTE_ITEM(m_userName), CALYTE_ITEM(m_password).password().shownBySize(),
                           CALYTE_ITEM(m_emailAddress), CALYTE_ITEM(m_verificationCode).secret());
    }

private:
    QString m_userName;
    QString m_password;
    QString m_emailAddress;
    QString m_verificationCode;
};

}  // namespace client_server_protocol
