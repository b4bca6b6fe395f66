#pragma once

#include "MailMessageQueueEntry.h"

#include <QList>

namespace email_kit_impl {

// Waiting messages in sending order; the first is sent next.
using MailMessageQueue = QList<MailMessageQueueEntry>;

}  // namespace email_kit_impl
