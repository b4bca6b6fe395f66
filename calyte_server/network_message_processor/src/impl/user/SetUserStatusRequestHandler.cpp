#include "SetUserStatusRequestHandler.h"

#include "CalyteServer.h"
#include "UserRewrite.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetUserStatusRequestHandler::SetUserStatusRequestHandler(const SetUserStatusRequest& request)
    : m_request(request)
{
}

Response* SetUserStatusRequestHandler::handle()
{
    const QString error = UserRewrite::rewrite(server()->engine(), m_request.userId(), [this](UserRewrite& user) {
        user.status = m_request.userStatus();
        return QString();
    });
    return new SetUserStatusResponse(m_request.requestId(), UserRewrite::responseError(error));
}

}  // namespace network_message_processor_impl
