#include "SetPersonalGlobalPermissionsRequestHandler.h"

#include "CalyteServer.h"
#include "UserRewrite.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetPersonalGlobalPermissionsRequestHandler::SetPersonalGlobalPermissionsRequestHandler(const SetPersonalGlobalPermissionsRequest& request)
    : m_request(request)
{
}

Response* SetPersonalGlobalPermissionsRequestHandler::handle()
{
    const QString error =
        UserRewrite::rewrite(server()->engine(), m_request.userId(), [this](UserRewrite& user) {
            user.properties.setPersonalGlobalPermissions(m_request.personalGlobalPermissions());
            return QString();
        });
    return new SetPersonalGlobalPermissionsResponse(m_request.requestId(),
                                                    UserRewrite::responseError(error));
}

}  // namespace network_message_processor_impl
