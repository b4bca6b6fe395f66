#include "ExecutionMonitor.h"
#include "RequestHandlerOf.h"
#include "SimulateServerCrashRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Crashes the server on purpose, through the crash guard, which writes a crash report and ends
// the process: type 0 on the main thread at once, unanswered; type 1 on a thread of its own, then
// answered (the process may end before the answer leaves). Any other type crashes nothing and is
// answered without error; a body without a readable type crashes nothing and is refused.
class SimulateServerCrashRequestHandler : public RequestHandlerOf<SimulateServerCrashRequest>
{
public:
    static constexpr qint8 CurrentThread = 0;
    static constexpr qint8 NewThread = 1;

    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;
};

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

CALYTE_REQUEST_HANDLER(SimulateServerCrashRequestHandler)

}  // namespace network_message_processor_impl
