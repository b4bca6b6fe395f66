/*
 * Supplies the HTTP kit with the Web API's own request contexts and sessions, and fixes the limits
 * for request bodies while the server is being constructed.
 */
#include "CalyteHttpServer.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteHttpSession.h"

namespace http_request_processor_impl {

CalyteHttpServer::CalyteHttpServer(CalyteServer* server, NetworkMessageProcessor* processor, QObject* parent)
    : HttpServer(parent)
    , m_calyteServer(server)
    , m_networkMessageProcessor(processor)
{
    // The braces fill the limits by position, so the five constants must keep this order.
    setBodyLimits({MaxInMemoryBodyLength, InMemoryBodyBudget, MaxUnauthenticatedBodyLength, UnauthenticatedBodyPool,
                   UnauthenticatedBodyPoolPerAddress});
}

HttpRequestContext* CalyteHttpServer::createHttpRequestContext(HttpRequest* request)
{
    return new CalyteHttpRequestContext(request, sessionPool(), m_calyteServer, m_networkMessageProcessor, this);
}

HttpSession* CalyteHttpServer::createHttpSession()
{
    return new CalyteHttpSession();
}

}  // namespace http_request_processor_impl
