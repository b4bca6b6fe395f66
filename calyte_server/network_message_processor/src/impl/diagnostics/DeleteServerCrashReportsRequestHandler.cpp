/*
 * Clears the crash reports through the global application logger, then answers. Who may ask is set
 * by the request's row in DiagnosticsRows.h (Login, AdminOnly), not here.
 */
#include "ApplicationLogger.h"
#include "DeleteServerCrashReportsRequest.h"
#include "RequestHandlerOf.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Deletes every crash report file.
class DeleteServerCrashReportsRequestHandler : public RequestHandlerOf<DeleteServerCrashReportsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* DeleteServerCrashReportsRequestHandler::handle()
{
    ApplicationLogger::global()->removeAllCrashReportFiles();
    // The answer is the same whatever the removal did, as no result of it is read.
    return new DeleteServerCrashReportsResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(DeleteServerCrashReportsRequestHandler)

}  // namespace network_message_processor_impl
