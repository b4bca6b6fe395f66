#pragma once

namespace client_server_protocol {

// Which side of the boundary message a page of messages lies on: older ids (Previous) or newer.
enum class MessageFetchDirection { Previous, Next };

}  // namespace client_server_protocol
