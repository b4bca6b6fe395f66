/*
 * Shared building blocks for tests of the SMTP client: short timings, a configuration for a server
 * on localhost, a ready-made message, and a client that records how its messages ended.
 */
#pragma once

#include "EmailMessage.h"
#include "SmtpClientConfig.h"
#include "SmtpClientError.h"
#include "SmtpClientImpl.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

// Short intervals so that reconnections and reply time-outs fit a test.
inline email_kit_impl::SmtpTimings fastTimings()
{
    email_kit_impl::SmtpTimings timings;
    // The defaults of 5 seconds and 5 minutes shrink to 0.3 and 1 second.
    timings.reconnectionIntervalMs = 300;
    timings.replyTimeoutMs = 1000;
    return timings;
}

// By default STARTTLS is required, so a session with a server that does not offer it ends in
// EncryptionUnavailable unless the test passes another security or allows unencrypted connections.
inline SmtpClientConfig clientConfig(quint16 port, const QString& password,
                                     SmtpClientConfig::ConnectionSecurity security = SmtpClientConfig::StartTls,
                                     bool unencryptedAllowed = false)
{
    SmtpClientConfig config(QStringLiteral("localhost"), port, QStringLiteral("mailer"), password);
    config.setConnectionSecurity(security);
    config.setUnencryptedConnectionAllowed(unencryptedAllowed);
    return config;
}

inline EmailMessage testMessage(const QString& subject, const QList<EmailAddress>& recipients = {},
                                const QString& body = QStringLiteral("Hello\r\n"))
{
    // An empty list stands for the default recipient, so this helper cannot build a message
    // without recipients.
    const QList<EmailAddress> to = recipients.isEmpty()
        ? QList<EmailAddress>{EmailAddress(QStringLiteral("rita@calyte.test"), QStringLiteral("Rita"))}
        : recipients;
    return EmailMessage(EmailAddress(QStringLiteral("server@calyte.test"), QStringLiteral("Calyte")), to, subject,
                        body, EmailMessage::PlainText);
}

// A client with the outcomes of its messages in the order they came.
struct RecordedClient
{
    RecordedClient(const SmtpClientConfig& config, const QString& identifier = QString(),
                   const email_kit_impl::SmtpTimings& timings = fastTimings())
        : client(std::make_unique<email_kit_impl::SmtpClientImpl>(config, identifier, nullptr, timings))
    {
        // The lambda keeps this pointer, so the object must stay where it was built while its
        // client can still emit.
        QObject::connect(client.get(), &SmtpClient::mailMessageSendingFinished,
                         [this](const QString& tag, const SmtpClientError& error) { results.append({tag, error}); });
    }

    std::unique_ptr<email_kit_impl::SmtpClientImpl> client;
    QList<QPair<QString, SmtpClientError>> results;
};
