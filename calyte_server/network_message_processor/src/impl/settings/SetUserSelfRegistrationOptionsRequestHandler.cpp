/*
 * Passes the self-registration options of a request to the property engine and acknowledges them.
 * The handler checks no permission itself; its row in the settings table is marked Login and
 * AdminOnly.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "ServerPropertyEngine.h"
#include "SetUserSelfRegistrationOptionsRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Stores the sent self-registration options.
class SetUserSelfRegistrationOptionsRequestHandler : public RequestHandlerOf<SetUserSelfRegistrationOptionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetUserSelfRegistrationOptionsRequestHandler::handle()
{
    // The sent options go in whole, without the merge with stored values that the SMTP, push and
    // directory handlers make.
    server()->engine()->serverPropertyEngine()->setUserSelfRegistrationOptions(m_request.userSelfRegistrationOptions());
    return new SetUserSelfRegistrationOptionsResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetUserSelfRegistrationOptionsRequestHandler)

}  // namespace network_message_processor_impl
