#include "SetDirectoryServerOptionsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "ServerOptionsSecrets.h"
#include "ServerPropertyEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetDirectoryServerOptionsRequestHandler::SetDirectoryServerOptionsRequestHandler(const SetDirectoryServerOptionsRequest& request)
    : m_request(request)
{
}

Response* SetDirectoryServerOptionsRequestHandler::handle()
{
    ServerPropertyEngine* properties = server()->engine()->serverPropertyEngine();
    const DirectoryServerOptions& sent = m_request.directoryServerOptions();
    properties->setDirectoryServerOptions(
        m_request.changeAdminPassword() ? sent
                                        : ServerOptionsSecrets::withAdminPassword(
                                              sent, properties->directoryServerOptions().adminPassword()));
    return new SetDirectoryServerOptionsResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
