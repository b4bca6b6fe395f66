#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks the server to crash on purpose, to test its crash guard and reports: crash thread type 0
// crashes the thread that handles the request, 1 a thread started for it, any other value nothing.
// Reading never fails: a missing or mistyped item reads as 0, and isCrashThreadTypeRead() tells
// such a body from one that asks for type 0.
class SimulateServerCrashRequest : public RequestOf<SimulateServerCrashRequest>
{
public:
    SimulateServerCrashRequest() = default;
    SimulateServerCrashRequest(int requestId, qint8 crashThreadType)
        : RequestOf(requestId)
        , m_crashThreadType(crashThreadType)
        , m_isCrashThreadTypeRead(true)
    {
    }

    qint8 crashThreadType() const { return m_crashThreadType; }
    // False when the body held no crash thread type of its item type, or its request id was bad.
    bool isCrashThreadTypeRead() const { return m_isCrashThreadTypeRead; }

    static auto body() { return declareBody(CALYTE_ITEM(m_crashThreadType)); }

    static SimulateServerCrashRequest fromArgs(const ArgList& args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.nextInt32();
        const bool hasItem = reader.hasNext();
        const qint8 crashThreadType = hasItem ? reader.nextInt8() : 0;
        SimulateServerCrashRequest request(requestId, crashThreadType);
        request.m_isCrashThreadTypeRead = hasItem && !reader.hasError();
        return request;
    }

private:
    qint8 m_crashThreadType = 0;
    bool m_isCrashThreadTypeRead = false;
};

class SimulateServerCrashResponse : public SimpleResponseOf<SimulateServerCrashResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
