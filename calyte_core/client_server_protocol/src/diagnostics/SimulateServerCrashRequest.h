#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks the server to crash on purpose, to test its crash guard and reports: crash thread type 0
// crashes the thread that handles the request, 1 a thread started for it, any other value nothing.
// Reading never fails: a missing or mistyped item reads as 0.
class SimulateServerCrashRequest : public RequestOf<SimulateServerCrashRequest>
{
public:
    SimulateServerCrashRequest() = default;
    SimulateServerCrashRequest(int requestId, qint8 crashThreadType)
        : RequestOf(requestId)
        , m_crashThreadType(crashThreadType)
    {
    }

    qint8 crashThreadType() const { return m_crashThreadType; }

    static auto body() { return declareBody(CALYTE_ITEM(m_crashThreadType)); }

    static SimulateServerCrashRequest fromArgs(const ArgList& args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.nextInt32();
        const qint8 crashThreadType = reader.hasNext() ? reader.nextInt8() : 0;
        return SimulateServerCrashRequest(requestId, crashThreadType);
    }

private:
    qint8 m_crashThreadType = 0;
};

class SimulateServerCrashResponse : public SimpleResponseOf<SimulateServerCrashResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
