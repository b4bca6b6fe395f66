#pragma once

#include "HttpRequestRoutine.h"
#include "JsonResponse.h"
#include "NetworkMessage.h"

#include <QString>

class CalyteServer;

namespace http_request_processor_impl {

// A routine that creates entities through the native request handlers, as a native client
// would. It reports its outcome by exactly one of its signals and then deletes itself (deferred).
class CreateEntityRoutine : public HttpRequestRoutine
{
    Q_OBJECT

public:
    CreateEntityRoutine(HttpRequestHandler* handler, CalyteHttpRequestContext* context);

    // The exchange is answered with the error, or 200 {} at the end; the connections die with
    // the context.
    void answerExchangeWhenDone();

signals:
    void errorOccured(const http_request_processor_impl::JsonResponse& response);
    void finished();

protected:
    // Starts the request's native handler under the requester's permission check; its response
    // reaches onCalyteResponse unless it carries an error, which is reported. False, with the
    // error reported, when no handler is created.
    bool startCalyteRequest(const client_server_protocol::Request& request);
    virtual void onCalyteResponse(const client_server_protocol::Response&) {}

    void reportError(const JsonResponse& response);
    void reportFinished();
    bool isReported() const { return m_isReported; }

    CalyteServer* const m_server;

private:
    void onResponseCreated(client_server_protocol::Response* response);
    void onHandlerDestroyed();

    QString m_requestTypeName;
    bool m_isAwaitingResponse = false;
    bool m_isReported = false;
};

}  // namespace http_request_processor_impl
