#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "ServerPropertyEngine.h"
#include "SetServerPushNotificationOptionsRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Stores the sent push options; a blank private key keeps the stored one, so the key cannot be
// cleared here.
class SetServerPushNotificationOptionsRequestHandler : public RequestHandlerOf<SetServerPushNotificationOptionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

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

CALYTE_REQUEST_HANDLER(SetServerPushNotificationOptionsRequestHandler)

}  // namespace network_message_processor_impl
