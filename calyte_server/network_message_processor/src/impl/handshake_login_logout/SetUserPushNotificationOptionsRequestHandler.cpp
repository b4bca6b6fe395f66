/*
 * Copies the push options from the request into the requester's session and confirms. The options
 * belong to the session, so without one there is nowhere to put them.
 */
#include "RequestHandlerOf.h"
#include "SetUserPushNotificationOptionsRequest.h"
#include "UserSession.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The push options of the requester's session.
class SetUserPushNotificationOptionsRequestHandler : public RequestHandlerOf<SetUserPushNotificationOptionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetUserPushNotificationOptionsRequestHandler::handle()
{
    if (UserSession* session = findRequesterSession())
        session->setUserPushNotificationOptions(m_request.userPushNotificationOptions());
    else
        qCritical() << "UserSession not found";
    // Reached on both paths: a missing session shows in the log, not in the answer.
    return new SetUserPushNotificationOptionsResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetUserPushNotificationOptionsRequestHandler)

}  // namespace network_message_processor_impl
