#pragma once

#include "RequestHandler.h"
#include "SimulateServerCrashRequest.h"

namespace network_message_processor_impl {

// Crashes the server on purpose, through the crash guard, which writes a crash report and ends
// the process: type 0 on the main thread at once, unanswered; type 1 on a thread of its own, then
// answered (the process may end before the answer leaves). Any other type crashes nothing and is
// answered without error; a body without a readable type crashes nothing and is refused.
class SimulateServerCrashRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    static constexpr qint8 CurrentThread = 0;
    static constexpr qint8 NewThread = 1;

    explicit SimulateServerCrashRequestHandler(const client_server_protocol::SimulateServerCrashRequest& request);

    void startAndDeleteLater() override;

private:
    const client_server_protocol::SimulateServerCrashRequest m_request;
};

}  // namespace network_message_processor_impl
