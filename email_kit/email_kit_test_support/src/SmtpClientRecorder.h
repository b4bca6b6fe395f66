#pragma once

#include "EmailMessage.h"
#include "SmtpClient.h"
#include "SmtpClientConfig.h"
#include "SmtpClientError.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

namespace test_support {

class SmtpClientRecorder;

// What SmtpClient::createInstance returns while a SmtpClientRecorder lives: a client that sends
// nothing and records every message it accepts. It refuses what the real client refuses, with the
// same log lines; the outcome comes from finish() or from the recorder's automatic outcome.
class RecordingSmtpClient : public SmtpClient
{
    Q_OBJECT

public:
    RecordingSmtpClient(const SmtpClientConfig& config, const QString& identifier, QObject* parent,
                        SmtpClientRecorder* recorder);

    const SmtpClientConfig& smtpClientConfig() const override { return m_config; }
    const QString& smtpClientIdentifier() const override { return m_identifier; }
    bool send(const EmailMessage& message, const QString& mailTag) override;

    // Emits mailMessageSendingFinished for an accepted message.
    void finish(const QString& mailTag, const SmtpClientError& error);

private:
    SmtpClientConfig m_config;
    QString m_identifier;
    QPointer<SmtpClientRecorder> m_recorder;
};

// Puts RecordingSmtpClient behind SmtpClient::createInstance while it lives, and keeps what every
// such client was created with and sent, also after the clients are gone. One at a time.
class SmtpClientRecorder : public QObject
{
    Q_OBJECT

public:
    struct SentMail
    {
        SmtpClientConfig config;
        QString identifier;
        EmailMessage message;
        QString mailTag;
    };

    SmtpClientRecorder();
    ~SmtpClientRecorder() override;

    // When set, every accepted message is finished with this outcome on the next pass of the
    // event loop; otherwise messages wait for RecordingSmtpClient::finish().
    void setAutomaticOutcome(const std::optional<SmtpClientError>& outcome) { m_automaticOutcome = outcome; }
    // The result of send() for messages that are not null; true by default.
    void setSendResult(bool result) { m_sendResult = result; }

    const QList<SentMail>& sentMails() const { return m_sentMails; }
    // The clients made so far that still exist, in creation order.
    QList<RecordingSmtpClient*> clients() const;
    int createdClientCount() const { return int(m_clients.size()); }

private:
    friend class RecordingSmtpClient;

    SmtpClient::InstanceFactory m_previousFactory;
    std::optional<SmtpClientError> m_automaticOutcome;
    bool m_sendResult = true;
    QList<SentMail> m_sentMails;
    QList<QPointer<RecordingSmtpClient>> m_clients;
};

}  // namespace test_support
