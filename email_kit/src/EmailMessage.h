#pragma once

#include "EmailAddress.h"
#include "EmailAttachment.h"

#include <QList>
#include <QString>

// One mail: sender, recipients, subject, body and attachments. Nothing is validated; empty
// recipient lists, subjects and bodies are kept as they are.
class EmailMessage
{
public:
    // Every value other than Html is sent as plain text. The backup file keeps the low eight bits.
    enum ContentType : int {
        PlainText = 0,
        Html = 1,
    };

    // The null message.
    EmailMessage() = default;
    // Never null; no attachments.
    EmailMessage(const EmailAddress& sender, const QList<EmailAddress>& recipients, const QString& subject,
                 const QString& body, ContentType contentType);

    // Appends at the end, a null attachment like any other.
    void addAttachment(const EmailAttachment& attachment);

    bool isNull() const { return m_isNull; }
    const EmailAddress& sender() const { return m_sender; }
    const QList<EmailAddress>& recipients() const { return m_recipients; }
    const QString& subject() const { return m_subject; }
    const QString& body() const { return m_body; }
    ContentType contentType() const { return m_contentType; }
    const QList<EmailAttachment>& attachments() const { return m_attachments; }

private:
    bool m_isNull = true;
    EmailAddress m_sender;
    QList<EmailAddress> m_recipients;
    QString m_subject;
    QString m_body;
    ContentType m_contentType = PlainText;
    QList<EmailAttachment> m_attachments;
};
