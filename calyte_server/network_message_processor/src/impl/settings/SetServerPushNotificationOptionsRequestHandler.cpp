#include "SetServerPushNotificationOptionsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetServerPushNotificationOptionsRequestHandler::SetServerPushNotificationOptionsRequestHandler(const SetServerPushNotificationOptionsRequest& request)
    : m_request(request)
{
}

Response* SetServerPushNotificationOptionsRequestHandler::handle()
{
    ServerPropertyEngine* properties = server()->engine()->serverPropertyEngine();
    ServerPushNotificationOptions options = m_request.serverPushNotificationOptions();
    const QString storedKey = properties->serverPushNotificationOptions().customPushOptionsForAndroid().privateKey();
    // An empty key put in would turn sent options without custom Android ones into empty ones.
    if (options.customPushOptionsForAndroid().privateKey().isEmpty() && !storedKey.isEmpty())
        ServerPushNotificationOptions::setPrivateKeyInCustomPushOptionsForAndroid(storedKey, &options);
    properties->setServerPushNotificationOptions(options);
    return new SetServerPushNotificationOptionsResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
