#include "CalyteServer.h"
#include "Engine.h"
#include "FirebaseOptionsRequest.h"
#include "FirebaseOptionsResponse.h"
#include "RequestHandlerOf.h"
#include "ServerPropertyEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The identity of the operator's own Firebase project when it is in use, else three empty
// strings; never its private key.
class FirebaseOptionsRequestHandler : public RequestHandlerOf<FirebaseOptionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* FirebaseOptionsRequestHandler::handle()
{
    return new FirebaseOptionsResponse(
        m_request.requestId(),
        server()->engine()->serverPropertyEngine()->serverPushNotificationOptions().toFirebaseOptions());
}

CALYTE_REQUEST_HANDLER(FirebaseOptionsRequestHandler)

}  // namespace network_message_processor_impl
