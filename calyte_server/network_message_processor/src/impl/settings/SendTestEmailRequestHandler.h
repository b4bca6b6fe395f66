#pragma once

#include "RequestHandler.h"
#include "SendTestEmailRequest.h"
#include "SmtpClientError.h"

#include <QString>

namespace network_message_processor_impl {

// Mails a test message through the stored SMTP options with a client of its own, and answers
// when that client reports: empty when the mail was accepted, else why not. It has no time-out of
// its own.
class SendTestEmailRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SendTestEmailRequestHandler(const client_server_protocol::SendTestEmailRequest& request);

    void startAndDeleteLater() override;

private:
    void answer(const QString& errorText);
    void onMailMessageSendingFinished(const QString& mailTag, const SmtpClientError& error);

    const client_server_protocol::SendTestEmailRequest m_request;
    bool m_isAnswered = false;
};

}  // namespace network_message_processor_impl
