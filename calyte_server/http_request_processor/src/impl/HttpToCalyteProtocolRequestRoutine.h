#pragma once

#include "HttpRequestRoutine.h"
#include "NetworkMessage.h"

#include <QString>

namespace http_request_processor_impl {

class HttpToCalyteProtocolRequestHandler;

// One bridged request: builds the protocol request, runs its native handler and answers with
// the handler's response, exactly once.
class HttpToCalyteProtocolRequestRoutine : public HttpRequestRoutine
{
    Q_OBJECT

public:
    HttpToCalyteProtocolRequestRoutine(HttpToCalyteProtocolRequestHandler* handler, CalyteHttpRequestContext* context);

    void startAndDeleteLater() override;

public slots:
    // Takes the response over.
    void onCalyteResponseReady(client_server_protocol::Response* response);

private:
    void onCalyteRequestHandlerDestroyed();

    HttpToCalyteProtocolRequestHandler* const m_protocolHandler;
    QString m_requestTypeName;
    bool m_isAnswered = false;
};

}  // namespace http_request_processor_impl
