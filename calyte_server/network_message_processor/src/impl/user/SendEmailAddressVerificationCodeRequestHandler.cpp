/*
 * Handles a request for an email verification code, which is made before any login. It arms a
 * time-out, checks whether the request can be met, puts a code into the server's pool and hands a
 * mail with that code to an SMTP client. A refused check, the client's report and the time-out all
 * end in answer(), where a flag lets only the first of them through. The response is therefore
 * given later than startAndDeleteLater() returns, unless the check refuses at once.
 */
#include "SendEmailAddressVerificationCodeRequestHandler.h"

#include "CalyteServer.h"
#include "EmailAddressInputValidator.h"
#include "EmailAddressVerificationDataPool.h"
#include "EmailMessage.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "SendEmailAddressVerificationCodeResponse.h"
#include "ServerOptionsUtil.h"
#include "ServerPropertyEngine.h"
#include "SmtpClient.h"
#include "UserEngine.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

// One value shared by all handlers of this type, read once in each startAndDeleteLater(). Changing
// it does not move a timer that is already running. It is returned by reference so that the setter
// below can write it.
int& timeoutMillis()
{
    static int millis = SendEmailAddressVerificationCodeRequestHandler::DefaultTimeoutMillis;
    return millis;
}

}  // namespace

void SendEmailAddressVerificationCodeRequestHandler::setTimeoutMillisForTests(int millis)
{
    timeoutMillis() = millis;
}

void SendEmailAddressVerificationCodeRequestHandler::startAndDeleteLater()
{
    // Armed before anything else, so that each path below has an answer to fall back on, also when
    // the client takes no mail. After an earlier answer its call ends at the flag in answer().
    GreenTimer::singleShot(timeoutMillis(), this, &SendEmailAddressVerificationCodeRequestHandler::onTimeout);

    QString errorString;
    const SendEmailAddressVerificationCodeError possibility = checkPossibility(&errorString);
    if (possibility != SendEmailAddressVerificationCodeError::NoError) {
        answer(possibility, errorString);
        return;
    }

    const SmtpServerOptions options = server()->engine()->serverPropertyEngine()->smtpServerOptions();
    const QString senderName =
        options.senderDisplayName().isEmpty() ? QStringLiteral("Calyte Server") : options.senderDisplayName();
    // The pool entry must exist before the mail is built, because the mail's text carries the code
    // from it. It is made only after the check has passed, so a refused request leaves no code
    // behind.
    const EmailAddressVerificationData data =
        EmailAddressVerificationDataPool::instance(server())->insert(m_request.userName(), m_request.emailAddress());
    const EmailMessage mail(EmailAddress(options.senderEmail(), senderName),
                            {EmailAddress(m_request.emailAddress(), m_request.userName())},
                            QStringLiteral("Email Address Verification Code"),
                            QStringLiteral("Your verification code is: ") + data.verificationCode(),
                            EmailMessage::PlainText);
    // Without an identifier the client keeps no backup file; it goes with this handler, and a
    // mail not delivered by then with it.
    SmtpClient* client =
        SmtpClient::createInstance(ServerOptionsUtil::toSmtpClientConfig(options), QString(), this);
    // Connected before send(), so that a report emitted during that call is not missed.
    connect(client, &SmtpClient::mailMessageSendingFinished, this,
            &SendEmailAddressVerificationCodeRequestHandler::onMailMessageSendingFinished);
    // The client has logged why; the time-out answers.
    if (!client->send(mail, QString()))
        qWarning() << "The verification mail was not taken by the SMTP client";
}

// Tests the conditions in a fixed order and returns the first that fails. Only an invalid address
// fills errorString; for the other refusals the error value alone tells the reason and the text
// stays empty.
SendEmailAddressVerificationCodeError SendEmailAddressVerificationCodeRequestHandler::checkPossibility(
    QString* errorString) const
{
    ServerPropertyEngine* properties = server()->engine()->serverPropertyEngine();
    const UserSelfRegistrationOptions registration = properties->userSelfRegistrationOptions();
    if (!registration.isUserSelfRegistrationEnabled())
        return SendEmailAddressVerificationCodeError::UserSelfRegistrationDisabled;
    if (!registration.isEmailVerificationRequired())
        return SendEmailAddressVerificationCodeError::EmailAddressVerificationDisabled;
    const UserEngine* users = server()->engine()->userEngine();
    // The name is looked up before the address, so a request in which both are taken is answered
    // with UsernameIsAlreadyInUse.
    if (!users->findUserByUserName(m_request.userName()).isNull())
        return SendEmailAddressVerificationCodeError::UsernameIsAlreadyInUse;
    if (!users->findUserByEmailAddress(m_request.emailAddress()).isNull())
        return SendEmailAddressVerificationCodeError::EmailAddressIsAlreadyInUse;
    // The address goes into the mail's headers and SMTP commands.
    const InputValidationResult address = EmailAddressInputValidator().validate(m_request.emailAddress());
    // The validator's message is passed on because UnspecifiedError says nothing about what is
    // wrong with the address.
    if (!address.isValid()) {
        *errorString = address.message();
        return SendEmailAddressVerificationCodeError::UnspecifiedError;
    }
    // The engine answers its default while nothing is stored: no server to mail through.
    const SmtpServerOptions smtp = properties->smtpServerOptions();
    // Compared in serialized form, so options that were stored but equal the default byte for byte
    // are refused as well.
    if (smtp.isNull() || smtp.toByteArray() == SmtpServerOptions::defaultValue().toByteArray())
        return SendEmailAddressVerificationCodeError::InvalidSmtpServerOptions;
    return SendEmailAddressVerificationCodeError::NoError;
}

// The client's error code reaches the requester only as a number in the text: a value of 3 gives
// "SmtpClient::ErrorCode: 3" together with EmailSendingError.
void SendEmailAddressVerificationCodeRequestHandler::onMailMessageSendingFinished(const QString& mailTag,
                                                                                 const SmtpClientError& error)
{
    Q_UNUSED(mailTag)
    if (error == SmtpClientError::NoError)
        answer(SendEmailAddressVerificationCodeError::NoError, QString());
    else
        answer(SendEmailAddressVerificationCodeError::EmailSendingError,
               QStringLiteral("SmtpClient::ErrorCode: ") + QString::number(int(error.value())));
}

// Also the answer for a mail that send() did not take, so the requester then sees TimedOut after
// the full wait, 15000 ms by default.
void SendEmailAddressVerificationCodeRequestHandler::onTimeout()
{
    answer(SendEmailAddressVerificationCodeError::TimedOut, QString());
}

void SendEmailAddressVerificationCodeRequestHandler::answer(const SendEmailAddressVerificationCodeError& error,
                                                            const QString& errorString)
{
    // The later of the mail's report and the time-out finds the answer given.
    if (m_isAnswered)
        return;
    // Set before finalize(), so that a call coming back into answer() from there already finds it.
    m_isAnswered = true;
    finalize(new SendEmailAddressVerificationCodeResponse(m_request.requestId(), error, errorString));
}

CALYTE_REQUEST_HANDLER(SendEmailAddressVerificationCodeRequestHandler)

}  // namespace network_message_processor_impl
