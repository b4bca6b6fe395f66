#pragma once

#include "ResponseError.h"

#include <QtGlobal>
#include <functional>

class CalyteServer;
class TextMessage;

namespace network_message_processor_impl {

// The step the requests that change one stored message share: find it, change it, make it unread
// for everybody but the requester (or only touch its last-modified time), write it back through
// the engine, which announces the change.
class TextMessageChange
{
public:
    enum class NotFoundText {
        // "TextMessage not found by textMessageId=" and the id.
        WithoutFullStop,
        // The engine's text, which ends with a full stop.
        Engine
    };
    enum class ReadTimes { MakeUnread, Keep };

    // The not-found text as the error when there is no such message; nothing is written then.
    static client_server_protocol::ResponseError apply(CalyteServer* server,
                                                       qint64 requesterUserId,
                                                       qint64 textMessageId,
                                                       NotFoundText notFoundText,
                                                       ReadTimes readTimes,
                                                       const std::function<void(TextMessage*)>& change);
};

}  // namespace network_message_processor_impl
