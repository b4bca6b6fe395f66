/*
 * Writes the directory options of a request to the property engine. The password comes either from
 * the request or from the options stored so far, so the stored ones are read before they are
 * replaced.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "ServerOptionsSecrets.h"
#include "ServerPropertyEngine.h"
#include "SetDirectoryServerOptionsRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Stores the sent directory options; the bind password only when the request asks to change it,
// else the stored one stays.
class SetDirectoryServerOptionsRequestHandler : public RequestHandlerOf<SetDirectoryServerOptionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetDirectoryServerOptionsRequestHandler::handle()
{
    ServerPropertyEngine* properties = server()->engine()->serverPropertyEngine();
    const DirectoryServerOptions& sent = m_request.directoryServerOptions();
    // The flag decides, not the password's content: with the flag set, even an empty password is
    // stored as sent; with it clear, a password in the request is ignored in favour of the stored
    // one.
    properties->setDirectoryServerOptions(
        m_request.changeAdminPassword() ? sent
                                        : ServerOptionsSecrets::withAdminPassword(
                                              sent, properties->directoryServerOptions().adminPassword()));
    return new SetDirectoryServerOptionsResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetDirectoryServerOptionsRequestHandler)

}  // namespace network_message_processor_impl
