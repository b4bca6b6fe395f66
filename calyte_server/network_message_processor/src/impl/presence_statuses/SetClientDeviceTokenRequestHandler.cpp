#include "CalyteServer.h"
#include "RequestHandlerOf.h"
#include "SetClientDeviceTokenRequest.h"
#include "UserSession.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Stores the push token of the requester's session and ends the user's other sessions that
// hold the same, non-empty token (the device logged in again); they end on the next pass of the
// event loop, after this answer has been handed over.
class SetClientDeviceTokenRequestHandler : public RequestHandlerOf<SetClientDeviceTokenRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetClientDeviceTokenRequestHandler::handle()
{
    UserSession* session = findRequesterSession();
    if (session != nullptr) {
        const QString& token = m_request.clientDeviceToken();
        session->setClientDeviceToken(token);
        // Desktop and browser sessions hold no token: an empty one must not end them all.
        if (!token.isEmpty()) {
            for (UserSession* other : server()->userSessionPool()->userSessionsByUserId(session->userId())) {
                if (other != session && other->clientDeviceToken() == token)
                    other->deleteLater();
            }
        }
    }
    return new SetClientDeviceTokenResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetClientDeviceTokenRequestHandler)

}  // namespace network_message_processor_impl
