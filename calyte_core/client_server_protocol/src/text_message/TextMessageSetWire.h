#pragma once

#include "MessageBody.h"
#include "TextMessageSerializer.h"

#include <limits>

namespace client_server_protocol::message_body::wire {

// A text-message set as one ByteArray, cut to the longest run of its first messages (by id) whose
// form fits in maxByteCount bytes; a cut is logged with the number of messages left out.
template <int maxByteCount>
struct TextMessageSetWithin
{
    static constexpr int width = 1;
    static void write(ArgList* args, const TextMessageSet& textMessages)
    {
        int serializedCount = 0;
        args->appendByteArray(TextMessageSerializer::toByteArray(textMessages, maxByteCount, &serializedCount));
        if (serializedCount < textMessages.size())
            qWarning() << textMessages.size() - serializedCount
                       << "TextMessages were not serialized due to buffer overflow.";
    }
    static bool read(ArgReader* reader, TextMessageSet* textMessages)
    {
        return Serialized<TextMessageSerializer>::read(reader, textMessages);
    }
};

// The whole set: the largest ByteArray length is the cap.
using WholeTextMessageSet = TextMessageSetWithin<std::numeric_limits<qint32>::max()>;

}  // namespace client_server_protocol::message_body::wire
