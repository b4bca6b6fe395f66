#pragma once

#include "RequestHandlerOf.h"
#include "SendEmailAddressVerificationCodeError.h"
#include "SendEmailAddressVerificationCodeRequest.h"
#include "SmtpClientError.h"

#include <QString>

namespace network_message_processor_impl {

// Before any login: when self-registration with verification is on and name and address are
// free, keeps a fresh code in the server's verification pool and mails it with a client of its
// own. Answers when the client reports or after the time-out, whichever comes first; the code
// stays valid either way.
class SendEmailAddressVerificationCodeRequestHandler
    : public RequestHandlerOf<client_server_protocol::SendEmailAddressVerificationCodeRequest>
{
public:
    static constexpr int DefaultTimeoutMillis = 15000;

    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;

    // Tests only: the time-out of the handlers started from now on.
    static void setTimeoutMillisForTests(int timeoutMillis);

private:
    SendEmailAddressVerificationCodeError checkPossibility(QString* errorString) const;
    void answer(const SendEmailAddressVerificationCodeError& error, const QString& errorString);
    void onMailMessageSendingFinished(const QString& mailTag, const SmtpClientError& error);
    void onTimeout();

    bool m_isAnswered = false;
};

}  // namespace network_message_processor_impl
