#include "CalyteServer.h"
#include "EmailAddressInputValidator.h"
#include "EmailMessage.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "SendTestEmailRequest.h"
#include "SendTestEmailResponse.h"
#include "ServerOptionsUtil.h"
#include "ServerPropertyEngine.h"
#include "SmtpClient.h"
#include "SmtpClientError.h"

#include <QString>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Mails a test message through the stored SMTP options with a client of its own, and answers
// when that client reports: empty when the mail was accepted, else why not. It has no time-out of
// its own.
class SendTestEmailRequestHandler : public RequestHandlerOf<SendTestEmailRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;

private:
    void answer(const QString& errorText);
    void onMailMessageSendingFinished(const QString& mailTag, const SmtpClientError& error);

    bool m_isAnswered = false;
};

void SendTestEmailRequestHandler::startAndDeleteLater()
{
    const SmtpServerOptions options = server()->engine()->serverPropertyEngine()->smtpServerOptions();
    if (!options.isValidForEmailing()) {
        answer(QStringLiteral("Invalid SMTP options"));
        return;
    }
    const QString& recipient = m_request.recipientEmailAddress();
    if (!EmailAddressInputValidator().validate(recipient).isValid()) {
        answer(QStringLiteral("Invalid SMTP Recipient Email address"));
        return;
    }

    const EmailMessage mail(
        EmailAddress(options.senderEmail(), options.senderDisplayName()), {EmailAddress(recipient, recipient)},
        QStringLiteral("Test Email from Calyte server"),
        QStringLiteral("If you receive this message, it means that SMTP for Calyte server settings are correct."),
        EmailMessage::PlainText);
    // Without an identifier the client keeps no backup file; it goes with this handler.
    SmtpClient* client =
        SmtpClient::createInstance(ServerOptionsUtil::toSmtpClientConfig(options), QString(), this);
    connect(client, &SmtpClient::mailMessageSendingFinished, this,
            &SendTestEmailRequestHandler::onMailMessageSendingFinished);
    if (!client->send(mail, QString()))
        answer(QStringLiteral("SmtpClient::send failed"));
}

void SendTestEmailRequestHandler::onMailMessageSendingFinished(const QString& mailTag, const SmtpClientError& error)
{
    Q_UNUSED(mailTag)
    answer(error.description());
}

void SendTestEmailRequestHandler::answer(const QString& errorText)
{
    if (m_isAnswered)
        return;
    m_isAnswered = true;
    finalize(new SendTestEmailResponse(m_request.requestId(), errorText));
}

CALYTE_REQUEST_HANDLER(SendTestEmailRequestHandler)

}  // namespace network_message_processor_impl
