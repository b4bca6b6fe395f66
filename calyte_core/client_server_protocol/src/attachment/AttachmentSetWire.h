#pragma once

#include "AttachmentSerializer.h"
#include "MessageBody.h"

namespace client_server_protocol::message_body::wire {

// An attachment set as one ByteArray, cut to the longest run of its first attachments (by id)
// whose form fits in maxByteCount bytes; a cut is logged with the number of attachments left out.
template <int maxByteCount>
struct AttachmentSetWithin
{
    static constexpr int width = 1;
    static void write(ArgList* args, const AttachmentSet& attachments)
    {
        int serializedCount = 0;
        args->appendByteArray(AttachmentSerializer::toByteArray(attachments, maxByteCount, &serializedCount));
        if (serializedCount < attachments.size())
            qWarning() << attachments.size() - serializedCount
                       << "Attachments were not serialized due to buffer overflow.";
    }
    static bool read(ArgReader* reader, AttachmentSet* attachments)
    {
        return Serialized<AttachmentSerializer>::read(reader, attachments);
    }
};

}  // namespace client_server_protocol::message_body::wire
