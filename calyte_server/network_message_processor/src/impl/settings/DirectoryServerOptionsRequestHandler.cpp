/*
 * Reads the stored directory options and returns them to the requester after their password has
 * been replaced.
 */
#include "CalyteServer.h"
#include "DirectoryServerOptionsRequest.h"
#include "DirectoryServerOptionsResponse.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "ServerOptionsSecrets.h"
#include "ServerPropertyEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The stored directory options, with the bind password blank.
class DirectoryServerOptionsRequestHandler : public RequestHandlerOf<DirectoryServerOptionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* DirectoryServerOptionsRequestHandler::handle()
{
    // Keep this replacement between the read and the response; without it the options would go out
    // as stored, bind password included. The result is a separate value for the answer, and
    // nothing is written back here.
    const DirectoryServerOptions options = ServerOptionsSecrets::withAdminPassword(
        server()->engine()->serverPropertyEngine()->directoryServerOptions(), QString());
    return new DirectoryServerOptionsResponse(m_request.requestId(), ResponseError(), options);
}

CALYTE_REQUEST_HANDLER(DirectoryServerOptionsRequestHandler)

}  // namespace network_message_processor_impl
