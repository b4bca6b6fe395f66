#pragma once

#include "TextMessage.h"
#include "TextMessageSet.h"

#include <QByteArray>

namespace client_server_protocol {

// Text messages inside message bodies. A null message is the empty form; readers change their
// output only when they return true.
class TextMessageSerializer
{
public:
    TextMessageSerializer() = delete;

    static QByteArray toByteArray(const TextMessage& textMessage);
    // The form of the longest run of the set's first messages (in id order) that is no longer
    // than maxByteCount; a message that does not fit ends the run, later smaller ones included.
    // *serializedCount, when given, receives the number of messages in the form.
    static QByteArray toByteArray(TextMessageSet textMessages, int maxByteCount, int* serializedCount);

    static bool fromByteArray(const QByteArray& bytes, TextMessage* textMessage);
    // The set comes out sorted by id with one message per id, whatever order the peer sent.
    static bool fromByteArray(const QByteArray& bytes, TextMessageSet* textMessages);
};

}  // namespace client_server_protocol
