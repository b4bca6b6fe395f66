#pragma once

#include "MailMessageQueue.h"
#include "SmtpClient.h"
#include "SmtpSocket.h"

#include <QPointer>

namespace email_kit_impl {

class SmtpMailSender;

// The client behind SmtpClient::createInstance: a queue of waiting messages, restored from and
// backed up to the identifier's backup file, sent one at a time over the socket's session.
class SmtpClientImpl : public SmtpClient
{
    Q_OBJECT

public:
    SmtpClientImpl(const SmtpClientConfig& config, const QString& identifier, QObject* parent,
                   const SmtpTimings& timings = SmtpTimings());
    // Backs up the waiting messages; the one in flight is not kept, and nothing is reported.
    ~SmtpClientImpl() override;

    const SmtpClientConfig& smtpClientConfig() const override { return m_config; }
    const QString& smtpClientIdentifier() const override { return m_identifier; }
    // Also refuses a message that has no recipient, or whose addresses or attachment MIME types
    // would add SMTP commands or header lines.
    bool send(const EmailMessage& message, const QString& mailTag) override;

    const SmtpSocket* smtpSocket() const { return m_smtpSocket; }

    // What send() checks before it queues, with its log line on refusal; also used by the
    // recording client of the tests, so that it refuses what this client refuses.
    static bool isAcceptable(const SmtpClientConfig& config, const EmailMessage& message);

private slots:
    void onMailMessageSenderStateChanged();
    void onSmtpSocketStateChanged();

private:
    void handlePendingMailMessageQueue();
    void dropMailSender();

    SmtpClientConfig m_config;
    QString m_identifier;
    MailMessageQueue m_queue;
    MailMessageQueueEntry m_currentEntry;
    SmtpSocket* m_smtpSocket;
    QPointer<SmtpMailSender> m_mailSender;
};

}  // namespace email_kit_impl
