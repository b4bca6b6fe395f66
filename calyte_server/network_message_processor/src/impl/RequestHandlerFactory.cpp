#include "RequestHandlerFactory.h"

#include "NetworkMessageClasses.h"
#include "RequestHandlerClasses.h"
#include "RequestHandlerList.h"

#include <type_traits>

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

enum class Table { NoLogin, Login };

#define CALYTE_CHECK_HANDLER_LINE(number, Name, table)                                    \
    static_assert(NetworkMessageType::Name == number, #Name " is not type " #number);     \
    static_assert(std::is_base_of_v<RequestHandler, Name##Handler>, #Name "Handler is no RequestHandler");
CALYTE_REQUEST_HANDLERS(CALYTE_CHECK_HANDLER_LINE)
#undef CALYTE_CHECK_HANDLER_LINE

RequestHandler* createFromTable(const Request& request, Table table)
{
    switch (request.type().value()) {
#define CALYTE_HANDLER_CASE(number, Name, lineTable)                                         \
    case NetworkMessageType::Name:                                                           \
        return table == Table::lineTable ? new Name##Handler(static_cast<const Name&>(request)) : nullptr;
        CALYTE_REQUEST_HANDLERS(CALYTE_HANDLER_CASE)
#undef CALYTE_HANDLER_CASE
    default:
        return nullptr;
    }
}

}  // namespace

RequestHandler* RequestHandlerFactory::tryCreateRequestHandler(const Request& request, CalyteServer* server,
                                                               const QByteArray& connectionId)
{
    RequestHandler* handler = createFromTable(request, Table::NoLogin);
    if (handler != nullptr)
        handler->init(-1, server, connectionId, QByteArray());
    return handler;
}

RequestHandler* RequestHandlerFactory::tryCreateRequestHandler(const Request& request, qint64 userId,
                                                               const QByteArray& userSessionId, CalyteServer* server,
                                                               const QByteArray& connectionId)
{
    RequestHandler* handler = createFromTable(request, Table::Login);
    if (handler != nullptr)
        handler->init(userId, server, connectionId, userSessionId);
    return handler;
}

}  // namespace network_message_processor_impl
