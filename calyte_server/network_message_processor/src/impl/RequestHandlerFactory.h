#pragma once

#include "NetworkMessage.h"

#include <QByteArray>
#include <QtGlobal>

class CalyteServer;

namespace network_message_processor_impl {

class RequestHandler;

// The registry of handler classes by request type, in two tables: requests served before a login
// and requests of a logged-in user (RequestHandlerList.h). A handler comes initialised but not
// started; its caller connects responseCreated and starts it. A type the table does not hold
// gives null.
class RequestHandlerFactory
{
public:
    // The no-login table: user id -1, no session.
    static RequestHandler* tryCreateRequestHandler(const client_server_protocol::Request& request,
                                                   CalyteServer* server, const QByteArray& connectionId);
    // The login table.
    static RequestHandler* tryCreateRequestHandler(const client_server_protocol::Request& request, qint64 userId,
                                                   const QByteArray& userSessionId, CalyteServer* server,
                                                   const QByteArray& connectionId);
};

}  // namespace network_message_processor_impl
