#pragma once

#include "EmailMessage.h"
#include "SmtpClientConfig.h"
#include "SmtpClientError.h"

#include <QObject>
#include <QString>

// Sends mails one at a time over one authenticated SMTP session. Every message that send()
// accepts ends with at most one mailMessageSendingFinished, carrying the caller's tag unchanged.
class SmtpClient : public QObject
{
    Q_OBJECT

public:
    // A client named by a non-empty identifier takes over the messages that an earlier client
    // of that identifier left unsent, and leaves its own for the next one; an empty identifier
    // keeps no backup. Defined with the implementation.
    static SmtpClient* createInstance(const SmtpClientConfig& config, const QString& smtpClientIdentifier,
                                      QObject* parent);

    ~SmtpClient() override;

    virtual const SmtpClientConfig& smtpClientConfig() const = 0;
    virtual const QString& smtpClientIdentifier() const = 0;
    // False, and nothing queued, for a null message or a null configuration; otherwise queues
    // the message behind the waiting ones.
    virtual bool send(const EmailMessage& message, const QString& mailTag) = 0;

signals:
    void mailMessageSendingFinished(const QString& mailTag, const SmtpClientError& error);

protected:
    explicit SmtpClient(QObject* parent);
};
