#pragma once

#include "EmailMessage.h"
#include "SmtpClientConfig.h"
#include "SmtpClientError.h"

#include <QObject>
#include <QString>
#include <functional>

// Sends mails one at a time over one authenticated SMTP session. Every message that send()
// accepts ends with at most one mailMessageSendingFinished, carrying the caller's tag unchanged.
class SmtpClient : public QObject
{
    Q_OBJECT

public:
    // A client named by a non-empty identifier takes over the messages that an earlier client
    // of that identifier left unsent, and leaves its own for the next one; an empty identifier
    // keeps no backup. The connection is opened on the next pass of the event loop.
    static SmtpClient* createInstance(const SmtpClientConfig& config, const QString& smtpClientIdentifier,
                                      QObject* parent);

    using InstanceFactory =
        std::function<SmtpClient*(const SmtpClientConfig& config, const QString& smtpClientIdentifier, QObject* parent)>;
    // The seam of the tests: while a factory is set, createInstance returns what it makes. An empty
    // factory restores the real client. Returns the factory set before.
    static InstanceFactory setInstanceFactory(InstanceFactory factory);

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
