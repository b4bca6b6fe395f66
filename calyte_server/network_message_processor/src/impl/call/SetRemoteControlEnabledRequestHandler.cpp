#include "RemoteControlAccessKeeper.h"
#include "RequestHandlerOf.h"
#include "SetRemoteControlEnabledRequest.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The users who may control the requester's session in a room; its keeper tells them.
class SetRemoteControlEnabledRequestHandler : public RequestHandlerOf<SetRemoteControlEnabledRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetRemoteControlEnabledRequestHandler::handle()
{
    if (UserSession* session = findRequesterSession())
        session->remoteControlAccessKeeper()->setRemoteControlEnabled(m_request.roomId(), m_request.enabledUserIds());
    return new SetRemoteControlEnabledResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetRemoteControlEnabledRequestHandler)

}  // namespace network_message_processor_impl
