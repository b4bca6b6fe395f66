#pragma once

#include "NetworkMessage.h"

#include <QByteArray>
#include <memory>
#include <mutex>

namespace tcp_connection_impl {

// One message on its way to many connections: its finished frames, each form encoded once, by
// the first worker that needs it, and the same bytes handed to every other. Immutable once
// encoded; shared between worker threads.
class SharedOutgoingFrames
{
public:
    // Takes the message over.
    explicit SharedOutgoingFrames(std::unique_ptr<const client_server_protocol::NetworkMessage> message);

    // The framed bytes, compressed where the message would be for a client that accepts it;
    // empty when the message cannot be framed. Any thread.
    const QByteArray& frame(bool isCompressionAccepted) const;

private:
    struct Form
    {
        std::once_flag once;
        QByteArray frame;
    };

    const std::unique_ptr<const client_server_protocol::NetworkMessage> m_message;
    mutable Form m_plain;
    mutable Form m_compressed;
};

}  // namespace tcp_connection_impl
