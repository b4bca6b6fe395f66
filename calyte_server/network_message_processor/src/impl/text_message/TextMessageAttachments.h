#pragma once

#include "AttachmentSet.h"
#include "TextMessageSet.h"

class CalyteServer;

namespace network_message_processor_impl {

// The attachments of the messages of a read answer, all in one set.
AttachmentSet attachmentsOfTextMessages(CalyteServer* server, const TextMessageSet& textMessages);

}  // namespace network_message_processor_impl
