#pragma once

#include "AttachmentChecksumCalculationProgressBroadcast.h"

class CalyteServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl {

// Relays the uploading client's checksum progress, unchanged and unthrottled, to every member of
// the attachment's room, the sender included. Stores and answers nothing.
class AttachmentChecksumCalculationProgressBroadcastHandler
{
public:
    AttachmentChecksumCalculationProgressBroadcastHandler() = delete;

    static void handle(const client_server_protocol::AttachmentChecksumCalculationProgressBroadcast& broadcast,
                       CalyteServer* server, UserSession* session, TcpConnection* connection);
};

}  // namespace network_message_processor_impl
