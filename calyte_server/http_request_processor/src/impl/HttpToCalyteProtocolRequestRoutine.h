#pragma once

#include "HttpRequestRoutine.h"
#include "NetworkMessage.h"
#include "RoutePattern.h"

#include <QString>
#include <functional>

namespace http_request_processor_impl {

class HttpToCalyteProtocolRequestHandler;

// One bridged request: builds the protocol request, runs its native handler and answers with
// the handler's response, exactly once.
class HttpToCalyteProtocolRequestRoutine : public HttpRequestRoutine
{
    Q_OBJECT

public:
    HttpToCalyteProtocolRequestRoutine(HttpToCalyteProtocolRequestHandler* handler, CalyteHttpRequestContext* context,
                                       const RouteArgs& args);

    void startAndDeleteLater() override;

    using RequestObserver = std::function<void(const client_server_protocol::Request& request)>;
    // A test hook that sees every protocol request a route builds; returns the one before.
    static RequestObserver setRequestObserver(RequestObserver observer);

public slots:
    // Takes the response over.
    void onCalyteResponseReady(client_server_protocol::Response* response);

private:
    void onCalyteRequestHandlerDestroyed();

    HttpToCalyteProtocolRequestHandler* const m_protocolHandler;
    const RouteArgs m_args;
    QString m_requestTypeName;
    bool m_isAnswered = false;
};

}  // namespace http_request_processor_impl
