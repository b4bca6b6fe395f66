#include "ServerPushNotificationOptionsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"
#include "ServerPushNotificationOptionsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

ServerPushNotificationOptionsRequestHandler::ServerPushNotificationOptionsRequestHandler(const ServerPushNotificationOptionsRequest& request)
    : m_request(request)
{
}

Response* ServerPushNotificationOptionsRequestHandler::handle()
{
    ServerPushNotificationOptions options = server()->engine()->serverPropertyEngine()->serverPushNotificationOptions();
    ServerPushNotificationOptions::setPrivateKeyInCustomPushOptionsForAndroid(QString(), &options);
    return new ServerPushNotificationOptionsResponse(m_request.requestId(), ResponseError(), options);
}

}  // namespace network_message_processor_impl
