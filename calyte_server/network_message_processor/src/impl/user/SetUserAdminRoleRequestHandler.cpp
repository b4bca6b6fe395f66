#include "SetUserAdminRoleRequestHandler.h"

#include "CalyteServer.h"
#include "UserRewrite.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetUserAdminRoleRequestHandler::SetUserAdminRoleRequestHandler(const SetUserAdminRoleRequest& request)
    : m_request(request)
{
}

Response* SetUserAdminRoleRequestHandler::handle()
{
    const QString error = UserRewrite::rewrite(server()->engine(), m_request.userId(), [this](UserRewrite& user) {
        user.isAdmin = m_request.isAdmin();
        return QString();
    });
    return new SetUserAdminRoleResponse(m_request.requestId(), UserRewrite::responseError(error));
}

}  // namespace network_message_processor_impl
