#include "DirectoryServerOptionsRequestHandler.h"

#include "CalyteServer.h"
#include "DirectoryServerOptionsResponse.h"
#include "Engine.h"
#include "ServerOptionsSecrets.h"
#include "ServerPropertyEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

DirectoryServerOptionsRequestHandler::DirectoryServerOptionsRequestHandler(const DirectoryServerOptionsRequest& request)
    : m_request(request)
{
}

Response* DirectoryServerOptionsRequestHandler::handle()
{
    const DirectoryServerOptions options = ServerOptionsSecrets::withAdminPassword(
        server()->engine()->serverPropertyEngine()->directoryServerOptions(), QString());
    return new DirectoryServerOptionsResponse(m_request.requestId(), ResponseError(), options);
}

}  // namespace network_message_processor_impl
