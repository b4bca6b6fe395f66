#pragma once

#include "HttpRequestContext.h"
#include "UserAuthenticationResult.h"

class CalyteServer;
class NetworkMessageProcessor;

namespace http_request_processor_impl {

class CalyteHttpServer;
class HttpRequestHandler;

// One Web API exchange. Its requester is the one this exchange authenticated, kept here for
// the whole exchange: the HTTP session is shared by every request with its cookie.
class CalyteHttpRequestContext : public HttpRequestContext
{
    Q_OBJECT

public:
    CalyteHttpRequestContext(CalyteHttpServer* server, HttpRequest* request);

    CalyteServer* calyteServer() const;
    NetworkMessageProcessor* networkMessageProcessor() const;

    // -1 unless this exchange authenticated its requester.
    qint64 requesterCalyteUserId() const;
    // Empty unless this exchange authenticated its requester by a user session.
    QByteArray requesterCalyteUserSessionId() const;

    // By the front door: the requester proved at the head, stored in the HTTP session as well.
    void setAuthentication(const UserAuthenticationResult& result);
    // By the front door: the route that serves the request once its body is in.
    HttpRequestHandler* route() const { return m_route; }
    void setRoute(HttpRequestHandler* route) { m_route = route; }

private:
    CalyteHttpServer* const m_calyteHttpServer;
    UserAuthenticationResult m_authentication;
    HttpRequestHandler* m_route = nullptr;
};

}  // namespace http_request_processor_impl
