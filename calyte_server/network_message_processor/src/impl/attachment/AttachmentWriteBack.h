#pragma once

#include "Attachment.h"
#include "AttachmentState.h"

#include <QByteArray>
#include <QString>
#include <optional>

class Engine;

namespace network_message_processor_impl {

// The fields a handler changes in an attachment record; everything else stays as stored.
struct AttachmentFieldChanges
{
    std::optional<QString> fileName;
    std::optional<AttachmentState> attachmentState;
    std::optional<QByteArray> fileChecksum;
    std::optional<bool> hasThumbnail;
};

// Writes the same record back with the given fields changed and the last-modified time set to
// now; the engine announces the change.
void writeBackAttachment(Engine* engine, const Attachment& attachment, const AttachmentFieldChanges& changes);

}  // namespace network_message_processor_impl
