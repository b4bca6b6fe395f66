#pragma once

#include "HttpServer.h"

class CalyteServer;
class NetworkMessageProcessor;

namespace http_request_processor_impl {

// The kit's server making the Web API's contexts and sessions.
class CalyteHttpServer : public HttpServer
{
    Q_OBJECT

public:
    CalyteHttpServer(CalyteServer* server, NetworkMessageProcessor* processor, QObject* parent);

    // Each context is given the server and the processor it serves with.
    HttpRequestContext* createHttpRequestContext(HttpRequest* request) override;
    HttpSession* createHttpSession() override;

private:
    CalyteServer* const m_calyteServer;
    NetworkMessageProcessor* const m_networkMessageProcessor;
};

}  // namespace http_request_processor_impl
