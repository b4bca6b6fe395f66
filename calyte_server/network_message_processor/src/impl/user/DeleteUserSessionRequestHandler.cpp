#include "DeleteUserSessionRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "Permission.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

DeleteUserSessionRequestHandler::DeleteUserSessionRequestHandler(const DeleteUserSessionRequest& request)
    : m_request(request)
{
}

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

}  // namespace network_message_processor_impl
