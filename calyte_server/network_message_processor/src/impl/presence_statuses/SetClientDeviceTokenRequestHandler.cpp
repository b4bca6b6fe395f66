#include "SetClientDeviceTokenRequestHandler.h"

#include "CalyteServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetClientDeviceTokenRequestHandler::SetClientDeviceTokenRequestHandler(const SetClientDeviceTokenRequest& request)
    : m_request(request)
{
}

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

}  // namespace network_message_processor_impl
