#include "LogoutRequestHandler.h"

#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

LogoutRequestHandler::LogoutRequestHandler(const LogoutRequest& request)
    : m_request(request)
{
}

Response* LogoutRequestHandler::handle()
{
    // A Web API caller with an access token has no session: nothing ends.
    if (UserSession* session = findRequesterSession())
        session->deleteLater();
    return new LogoutResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
