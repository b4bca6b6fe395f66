#pragma once

#include "EmailMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace email_kit_impl {

// The DATA content of a mail: the MIME text, dot-stuffed, with the terminating ".\r\n".
class MailContentComposer
{
public:
    // A new multipart boundary: the bytes of a random UUID as 32 lower-case hex digits.
    static QString newBoundary();
    // The mail as UTF-8, dated dateTime in its own offset. The boundary is used only when the
    // message has attachments (null ones count: they are skipped, the multipart frame stays).
    static QByteArray compose(const EmailMessage& message, const QDateTime& dateTime, const QString& boundary);
};

}  // namespace email_kit_impl
