#include "FirebaseOptionsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "FirebaseOptionsResponse.h"
#include "ServerPropertyEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

FirebaseOptionsRequestHandler::FirebaseOptionsRequestHandler(const FirebaseOptionsRequest& request)
    : m_request(request)
{
}

Response* FirebaseOptionsRequestHandler::handle()
{
    return new FirebaseOptionsResponse(
        m_request.requestId(),
        server()->engine()->serverPropertyEngine()->serverPushNotificationOptions().toFirebaseOptions());
}

}  // namespace network_message_processor_impl
