/*
 * Stores a changed attachment by building a whole new one from the given attachment and the fields
 * set in the changes, then passing it to the engine.
 */
#include "AttachmentWriteBack.h"

#include "AttachmentEngine.h"
#include "Engine.h"

#include <QDateTime>

namespace network_message_processor_impl {

void writeBackAttachment(Engine* engine, const Attachment& attachment, const AttachmentFieldChanges& changes)
{
    AttachmentProperties properties = attachment.properties();
    if (changes.hasThumbnail)
        properties.setHasThumbnail(*changes.hasThumbnail);
    // Unset fields are taken from the given attachment, so pass a freshly read one, or older
    // values overwrite newer ones.
    engine->attachmentEngine()->updateAttachment(
        Attachment(attachment.attachmentId(), attachment.textMessageId(), attachment.roomId(),
                   changes.attachmentState.value_or(attachment.attachmentState()),
                   changes.fileName.value_or(attachment.fileName()), attachment.fileSize(),
                   changes.fileChecksum.value_or(attachment.fileChecksum()), properties,
                   attachment.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
}

}  // namespace network_message_processor_impl
