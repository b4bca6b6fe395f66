/*
 * Answers a read of the push settings: takes the options from the property engine, blanks the
 * Android private key and sends back the rest.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "ServerPropertyEngine.h"
#include "ServerPushNotificationOptionsRequest.h"
#include "ServerPushNotificationOptionsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The stored push options, with the private key of the custom Android options blank.
class ServerPushNotificationOptionsRequestHandler : public RequestHandlerOf<ServerPushNotificationOptionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* ServerPushNotificationOptionsRequestHandler::handle()
{
    // A local object, because the next line changes it and the stored options must keep their key.
    ServerPushNotificationOptions options = server()->engine()->serverPropertyEngine()->serverPushNotificationOptions();
    // The matching set handler takes a blank key as "keep the stored one", so a client can send
    // these options back without losing the key.
    ServerPushNotificationOptions::setPrivateKeyInCustomPushOptionsForAndroid(QString(), &options);
    return new ServerPushNotificationOptionsResponse(m_request.requestId(), ResponseError(), options);
}

CALYTE_REQUEST_HANDLER(ServerPushNotificationOptionsRequestHandler)

}  // namespace network_message_processor_impl
