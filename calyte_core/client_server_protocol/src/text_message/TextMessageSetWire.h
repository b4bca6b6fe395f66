#pragma once

#include "EntitySyncWire.h"
#include "TextMessageSerializer.h"

#include <limits>

namespace client_server_protocol::message_body::wire {

inline constexpr char textMessagesName[] = "TextMessages";

// A text-message set as one ByteArray, cut to what fits in maxByteCount bytes.
template <int maxByteCount>
using TextMessageSetWithin = EntitySetWithin<TextMessageSerializer, TextMessageSet, textMessagesName, maxByteCount>;

// The whole set: the largest ByteArray length is the cap.
using WholeTextMessageSet = TextMessageSetWithin<std::numeric_limits<qint32>::max()>;

}  // namespace client_server_protocol::message_body::wire
