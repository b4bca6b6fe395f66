#include "RequestHandlerOf.h"
#include "SetUserSessionDiagnosticSettingsRequest.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Stores the echo switches in the requester's own session; answered without error in any case.
class SetUserSessionDiagnosticSettingsRequestHandler : public RequestHandlerOf<SetUserSessionDiagnosticSettingsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetUserSessionDiagnosticSettingsRequestHandler::handle()
{
    if (UserSession* session = findRequesterSession())
        session->setUserSessionDiagnosticSettings(m_request.userSessionDiagnosticSettings());
    return new SetUserSessionDiagnosticSettingsResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetUserSessionDiagnosticSettingsRequestHandler)

}  // namespace network_message_processor_impl
