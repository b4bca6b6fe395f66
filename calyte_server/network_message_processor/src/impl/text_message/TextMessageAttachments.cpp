/*
 * Gathers the attachments for a read answer with one engine lookup per message, merging the
 * results into a single set; no messages give an empty set.
 */
#include "TextMessageAttachments.h"

#include "AttachmentEngine.h"
#include "CalyteServer.h"
#include "Engine.h"

namespace network_message_processor_impl {

AttachmentSet attachmentsOfTextMessages(CalyteServer* server, const TextMessageSet& textMessages)
{
    AttachmentEngine* attachmentEngine = server->engine()->attachmentEngine();
    AttachmentSet attachments;
    for (const TextMessage& textMessage : textMessages)
        attachments.insert(attachmentEngine->attachmentsByTextMessageId(textMessage.textMessageId()));
    return attachments;
}

}  // namespace network_message_processor_impl
