/*
 * Turns a request into an initialised handler by way of the request's row. The two shorter
 * overloads look up the row and fix which table is meant, and both end in the third, which
 * compares that table with the row, makes the handler and hands it over as a bare pointer.
 */
#include "RequestHandlerFactory.h"

#include "RequestHandler.h"
#include "RequestRows.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

RequestHandler* RequestHandlerFactory::tryCreateRequestHandler(const Request& request, CalyteServer* server,
                                                               const QByteArray& connectionId)
{
    return tryCreateRequestHandler(requestRowOf(request.type()), false, request, -1, QByteArray(), server, connectionId);
}

RequestHandler* RequestHandlerFactory::tryCreateRequestHandler(const Request& request, qint64 userId,
                                                               const QByteArray& userSessionId, CalyteServer* server,
                                                               const QByteArray& connectionId)
{
    return tryCreateRequestHandler(requestRowOf(request.type()), true, request, userId, userSessionId, server,
                                   connectionId);
}

RequestHandler* RequestHandlerFactory::tryCreateRequestHandler(const RequestRow& row, bool needsLogin,
                                                               const Request& request, qint64 userId,
                                                               const QByteArray& userSessionId, CalyteServer* server,
                                                               const QByteArray& connectionId)
{
    // Relayed messages, unserved types and unknown numbers have no maker. The second test keeps a
    // request that needs a login from being served before one, and the reverse.
    if (row.createHandler == nullptr || row.needsLogin != needsLogin)
        return nullptr;
    // The maker casts the request to the row's class, so row and request must match.
    RequestHandler* handler = row.createHandler(request);
    handler->init(userId, server, connectionId, userSessionId);
    return handler;
}

}  // namespace network_message_processor_impl
