#include "SimulateServerCrashRequestHandler.h"

#include "ExecutionMonitor.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SimulateServerCrashRequestHandler::SimulateServerCrashRequestHandler(const SimulateServerCrashRequest& request)
    : m_request(request)
{
}

void SimulateServerCrashRequestHandler::startAndDeleteLater()
{
    // A body whose type did not read would read as 0: a malformed request must not end the process.
    if (!m_request.isCrashThreadTypeRead()) {
        finalize(new SimulateServerCrashResponse(m_request.requestId(),
                                                 ResponseError(QStringLiteral("Unknown crash type"))));
        return;
    }
    if (m_request.crashThreadType() == CurrentThread)
        ExecutionMonitor::simulateCrashInCurrentThread();
    else if (m_request.crashThreadType() == NewThread)
        ExecutionMonitor::simulateCrashInNewThread();
    finalize(new SimulateServerCrashResponse(m_request.requestId(), ResponseError()));
}

}  // namespace network_message_processor_impl
