#include "CalyteServer.h"
#include "PresenceStatusManager.h"
#include "RequestHandlerOf.h"
#include "SetPresenceStatusRequest.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The status the requester's user chose; the presence manager works out and announces the final one.
class SetPresenceStatusRequestHandler : public RequestHandlerOf<SetPresenceStatusRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetPresenceStatusRequestHandler::handle()
{
    if (const UserSession* session = findRequesterSession())
        server()->presenceStatusManager()->setUserDefinedPresenceStatus(session->userId(), m_request.presenceStatus());
    return new SetPresenceStatusResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetPresenceStatusRequestHandler)

}  // namespace network_message_processor_impl
