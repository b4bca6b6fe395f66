/*
 * Makes the non-null entry; the null one comes from the default constructor.
 */
#include "MailMessageQueueEntry.h"

namespace email_kit_impl {

MailMessageQueueEntry::MailMessageQueueEntry(const EmailMessage& message, const QString& mailTag)
    : m_isNull(false)
    , m_message(message)
    , m_mailTag(mailTag)
{
}

}  // namespace email_kit_impl
