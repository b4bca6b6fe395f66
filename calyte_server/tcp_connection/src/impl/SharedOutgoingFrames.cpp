/*
 * Encodes one message into a plain and a compressed frame, each built once and on first demand, so
 * that several threads can share the same bytes.
 */
#include "SharedOutgoingFrames.h"

#include "DataFrame.h"

namespace tcp_connection_impl {

SharedOutgoingFrames::SharedOutgoingFrames(std::unique_ptr<const client_server_protocol::NetworkMessage> message)
    : m_message(std::move(message))
{
}

const QByteArray& SharedOutgoingFrames::frame(bool isCompressionAccepted) const
{
    // A type never compressed has one form for every client.
    const bool compressed = isCompressionAccepted && m_message->type().isCompressionWorthIt();
    Form& form = compressed ? m_compressed : m_plain;
    // Threads asking for the same form wait here until it is built; afterwards it is only read.
    std::call_once(form.once, [this, &form, compressed] {
        form.frame = DataFrame(m_message->toByteArray(compressed)).toByteArray();
    });
    return form.frame;
}

}  // namespace tcp_connection_impl
