#include "DeleteServerCrashReportsRequestHandler.h"

#include "ApplicationLogger.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

DeleteServerCrashReportsRequestHandler::DeleteServerCrashReportsRequestHandler(
    const DeleteServerCrashReportsRequest& request)
    : m_request(request)
{
}

Response* DeleteServerCrashReportsRequestHandler::handle()
{
    ApplicationLogger::global()->removeAllCrashReportFiles();
    return new DeleteServerCrashReportsResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
