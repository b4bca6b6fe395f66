#pragma once

#include "EmailMessage.h"

#include <QString>

namespace email_kit_impl {

// A waiting message with the tag its sender gave it. The null entry means no message in flight.
class MailMessageQueueEntry
{
public:
    MailMessageQueueEntry() = default;
    MailMessageQueueEntry(const EmailMessage& message, const QString& mailTag);

    bool isNull() const { return m_isNull; }
    const EmailMessage& message() const { return m_message; }
    // Empty for an entry read from a backup file.
    const QString& mailTag() const { return m_mailTag; }

private:
    bool m_isNull = true;
    EmailMessage m_message;
    QString m_mailTag;
};

}  // namespace email_kit_impl
