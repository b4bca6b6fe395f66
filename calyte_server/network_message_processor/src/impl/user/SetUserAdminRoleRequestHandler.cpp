/*
 * Writes the administrator flag of one account through UserRewrite::rewrite() and turns the
 * returned text into the response's error.
 */
#include "CalyteServer.h"
#include "RequestHandlerOf.h"
#include "SetUserAdminRoleRequest.h"
#include "UserRewrite.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Gives or takes a user's administrator flag.
class SetUserAdminRoleRequestHandler : public RequestHandlerOf<SetUserAdminRoleRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetUserAdminRoleRequestHandler::handle()
{
    const QString error = UserRewrite::rewrite(server()->engine(), m_request.userId(), [this](UserRewrite& user) {
        // The flag is set, not toggled: sending true twice leaves an administrator, and the second
        // write only renews the time of the last change.
        user.isAdmin = m_request.isAdmin();
        return QString();
    });
    return new SetUserAdminRoleResponse(m_request.requestId(), UserRewrite::responseError(error));
}

CALYTE_REQUEST_HANDLER(SetUserAdminRoleRequestHandler)

}  // namespace network_message_processor_impl
