#include "SetUserSessionDiagnosticSettingsRequestHandler.h"

#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetUserSessionDiagnosticSettingsRequestHandler::SetUserSessionDiagnosticSettingsRequestHandler(
    const SetUserSessionDiagnosticSettingsRequest& request)
    : m_request(request)
{
}

Response* SetUserSessionDiagnosticSettingsRequestHandler::handle()
{
    if (UserSession* session = findRequesterSession())
        session->setUserSessionDiagnosticSettings(m_request.userSessionDiagnosticSettings());
    return new SetUserSessionDiagnosticSettingsResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
