#include "CalyteServer.h"
#include "DeleteUserSessionRequest.h"
#include "Engine.h"
#include "Permission.h"
#include "RequestHandlerOf.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Ends one session named by the hash of its id: one's own, or anyone's for an administrator. The
// session ends on the next pass of the event loop, after this answer has been handed over.
class DeleteUserSessionRequestHandler : public RequestHandlerOf<DeleteUserSessionRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* DeleteUserSessionRequestHandler::handle()
{
    const User requester = server()->engine()->userEngine()->findUserByUserId(userId());
    UserSession* session =
        server()->userSessionPool()->findUserSessionByUserSessionIdHash(m_request.userSessionIdHash());
    if (session != nullptr) {
        // Only the administrator flag counts, not the account's status.
        if (session->userId() != userId() && !requester.isAdmin())
            return new DeleteUserSessionResponse(m_request.requestId(),
                                                 ResponseError(Permission::denied().displayText()));
        // It ends on the next pass, after this answer has been handed to the requester.
        session->deleteLater();
    }
    return new DeleteUserSessionResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(DeleteUserSessionRequestHandler)

}  // namespace network_message_processor_impl
