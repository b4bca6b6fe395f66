#include "SetIdleStateRequestHandler.h"

#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetIdleStateRequestHandler::SetIdleStateRequestHandler(const SetIdleStateRequest& request)
    : m_request(request)
{
}

Response* SetIdleStateRequestHandler::handle()
{
    if (UserSession* session = findRequesterSession())
        session->setIdleState(m_request.isIdleState());
    return new SetIdleStateResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
