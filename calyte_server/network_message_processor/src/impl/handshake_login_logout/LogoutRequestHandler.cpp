#include "LogoutRequest.h"
#include "RequestHandlerOf.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Ends the requester's session on the next pass of the event loop; the server core then closes
// every connection bound to it, after this answer has been handed to the requester's.
class LogoutRequestHandler : public RequestHandlerOf<LogoutRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* LogoutRequestHandler::handle()
{
    // A Web API caller with an access token has no session: nothing ends.
    if (UserSession* session = findRequesterSession())
        session->deleteLater();
    return new LogoutResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(LogoutRequestHandler)

}  // namespace network_message_processor_impl
