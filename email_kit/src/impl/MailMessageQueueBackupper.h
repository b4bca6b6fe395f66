#pragma once

#include "MailMessageQueue.h"

#include <QString>

namespace email_kit_impl {

// Keeps the waiting messages of a client from its destruction to the creation of the next client
// with the same identifier, in the file "<identifier>.mail.backup": the bytes of one ArgList, an
// item per message. Mail tags are not kept. An empty identifier touches no file.
class MailMessageQueueBackupper
{
public:
    // Replaces the file with the queue; an empty queue leaves an existing file alone. The file is
    // readable by its owner only, since mails may carry verification codes.
    static void backup(const QString& identifier, const MailMessageQueue& queue);
    // The messages of the file, which is then removed. A file that does not parse or cannot be
    // removed stays and gives an empty queue.
    static MailMessageQueue restore(const QString& identifier);
};

}  // namespace email_kit_impl
