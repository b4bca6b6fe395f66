#pragma once

#include "AttachmentSerializer.h"
#include "EntitySyncWire.h"

namespace client_server_protocol::message_body::wire {

inline constexpr char attachmentsName[] = "Attachments";

// An attachment set as one ByteArray, cut to what fits in maxByteCount bytes.
template <int maxByteCount>
using AttachmentSetWithin = EntitySetWithin<AttachmentSerializer, AttachmentSet, attachmentsName, maxByteCount>;

}  // namespace client_server_protocol::message_body::wire
