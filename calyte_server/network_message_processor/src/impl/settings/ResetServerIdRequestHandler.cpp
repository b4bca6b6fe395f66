#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "ResetServerIdRequest.h"
#include "ServerPropertyEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Stores a new server id and ends every user session, the requester's included, so that every
// client logs in again. The sessions end after the answer has been handed to the requester's
// connection, so that it is written before that connection closes.
class ResetServerIdRequestHandler : public RequestHandlerOf<ResetServerIdRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;
    Response* handle() override;
};

void ResetServerIdRequestHandler::startAndDeleteLater()
{
    // The answer goes to the requester's socket worker first, which writes it before it learns
    // of the connection's end; the sessions end on the next pass, and their connections with them.
    finalize(handle());
    for (UserSession* session : server()->userSessionPool()->allUserSessions())
        session->deleteLater();
}

Response* ResetServerIdRequestHandler::handle()
{
    server()->engine()->serverPropertyEngine()->resetServerId();
    return new ResetServerIdResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(ResetServerIdRequestHandler)

}  // namespace network_message_processor_impl
