#pragma once

#include "HttpRequestContext.h"
#include "Requester.h"
#include "UserAuthenticationResult.h"
#include "WebApiRouteTable.h"

class CalyteServer;
class NetworkMessageProcessor;

namespace http_request_processor_impl {


// One Web API exchange. Its requester is the one this exchange authenticated, kept here for
// the whole exchange: the HTTP session is shared by every request with its cookie.
class CalyteHttpRequestContext : public HttpRequestContext
{
    Q_OBJECT

public:
    CalyteHttpRequestContext(HttpRequest* request, http_server_core_impl::HttpSessionPool* sessions,
                             CalyteServer* calyteServer, NetworkMessageProcessor* processor, QObject* parent);

    CalyteServer* calyteServer() const { return m_calyteServer; }
    NetworkMessageProcessor* networkMessageProcessor() const { return m_networkMessageProcessor; }

    // -1 unless this exchange authenticated its requester.
    qint64 requesterCalyteUserId() const;
    // Empty unless this exchange authenticated its requester by a user session.
    QByteArray requesterCalyteUserSessionId() const;
    // The requester as its native requests are dispatched, apart from the exchange, so that
    // work it started goes on after the client has gone.
    Requester requester() const;

    // By the front door: the requester proved at the head, stored in the HTTP session as well.
    void setAuthentication(const UserAuthenticationResult& result);
    // By the front door: the route that serves the request once its body is in.
    const RouteMatch& route() const { return m_route; }
    void setRoute(const RouteMatch& route) { m_route = route; }

private:
    CalyteServer* const m_calyteServer;
    NetworkMessageProcessor* const m_networkMessageProcessor;
    UserAuthenticationResult m_authentication;
    RouteMatch m_route;
};

}  // namespace http_request_processor_impl
