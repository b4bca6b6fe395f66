#pragma once

#include "NetworkMessage.h"

#include <QByteArray>
#include <QtGlobal>

class CalyteServer;

namespace network_message_processor_impl {

class RequestHandler;
struct RequestRow;

// Makes the handler of a request's row (RequestRows.h), in two tables: requests served before a
// login and requests of a logged-in user. A handler comes initialised but not started; its caller
// connects responseCreated and starts it. A type the table does not hold gives null.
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
    // The handler of the row when it serves the table asked for (needsLogin), else null.
    static RequestHandler* tryCreateRequestHandler(const RequestRow& row, bool needsLogin,
                                                   const client_server_protocol::Request& request, qint64 userId,
                                                   const QByteArray& userSessionId, CalyteServer* server,
                                                   const QByteArray& connectionId);
};

}  // namespace network_message_processor_impl
