#pragma once

#include "MessageBody.h"
#include "SendEmailAddressVerificationCodeError.h"

namespace client_server_protocol {

// NoError or why no code was mailed; the text is set only with EmailSendingError. No error item;
// the null object holds NoError, so only isNull() tells a malformed body from a success.
class SendEmailAddressVerificationCodeResponse
    : public ResponseOf<SendEmailAddressVerificationCodeResponse, ErrorItem::Absent>
{
public:
    SendEmailAddressVerificationCodeResponse() = default;
    SendEmailAddressVerificationCodeResponse(int requestId,
                                             SendEmailAddressVerificationCodeError sendEmailAddressVerificationCodeError,
                                             const QString& errorString)
        : ResponseOf(requestId, ResponseError())
        , m_sendEmailAddressVerificationCodeError(sendEmailAddressVerificationCodeError)
        , m_errorString(errorString)
    {
    }

    SendEmailAddressVerificationCodeError sendEmailAddressVerificationCodeError() const
    {
        return m_sendEmailAddressVerificationCodeError;
    }
    const QString& errorString() const { return m_errorString; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_sendEmailAddressVerificationCodeError), CALYTE_ITEM(m_errorString));
    }

private:
    SendEmailAddressVerificationCodeError m_sendEmailAddressVerificationCodeError =
        SendEmailAddressVerificationCodeError::NoError;
    QString m_errorString;
};

}  // namespace client_server_protocol
