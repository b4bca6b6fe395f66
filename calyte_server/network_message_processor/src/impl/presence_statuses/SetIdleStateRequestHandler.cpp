#include "RequestHandlerOf.h"
#include "SetIdleStateRequest.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The idle flag of the requester's session; the session announces only a change.
class SetIdleStateRequestHandler : public RequestHandlerOf<SetIdleStateRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetIdleStateRequestHandler::handle()
{
    if (UserSession* session = findRequesterSession())
        session->setIdleState(m_request.isIdleState());
    return new SetIdleStateResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetIdleStateRequestHandler)

}  // namespace network_message_processor_impl
