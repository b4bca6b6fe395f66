/*
 * Builds a mail without attachments; these follow through addAttachment(), in call order.
 */
#include "EmailMessage.h"

EmailMessage::EmailMessage(const EmailAddress& sender, const QList<EmailAddress>& recipients, const QString& subject,
                           const QString& body, ContentType contentType)
    : m_isNull(false)
    , m_sender(sender)
    , m_recipients(recipients)
    , m_subject(subject)
    , m_body(body)
    , m_contentType(contentType)
{
}

// Leaves the null flag alone, so a default-constructed message stays null with attachments.
void EmailMessage::addAttachment(const EmailAttachment& attachment)
{
    m_attachments.append(attachment);
}
