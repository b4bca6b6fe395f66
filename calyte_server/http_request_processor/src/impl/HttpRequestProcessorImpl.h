#pragma once

#include "HttpRequestProcessor.h"
#include "WebApiRouteTable.h"

class HttpRequest;
class HttpRequestContext;
class HttpResponse;

namespace http_request_processor_impl {

class CalyteHttpRequestContext;
class CalyteHttpServer;
class UserAuthenticationResult;
class UserAuthenticator;
class WebClientSources;
class WebSocketServer;

// The front door runs at the head of each request: host, redirect, headers, route, the Web API
// switch and the requester are decided before any body byte is read, so that no stranger's body
// reaches memory or disk. The route (its row in WebApiRoutes.cpp) runs once the body is in.
class HttpRequestProcessorImpl : public HttpRequestProcessor
{
    Q_OBJECT

public:
    // A request with a body whose route needs no requester is refused above this size.
    static constexpr qint64 MaxUnauthenticatedBodySize = 1048576;

    HttpRequestProcessorImpl(CalyteServer* server, NetworkMessageProcessor* processor, const QString& webRootDir,
                             QObject* parent);
    ~HttpRequestProcessorImpl() override;

    void onNewHttpConnection(QTcpSocket* socket) override;
    void onNewWebSocketConnection(QTcpSocket* socket) override;

    CalyteHttpServer* httpServer() const { return m_httpServer; }
    const QString& webRootDir() const { return m_webRootDir; }
    WebClientSources* webClientSources() const { return m_webClientSources; }
    WebSocketServer* webSocketServer() const { return m_webSocketServer; }
    // Tests only: a route after those of the table.
    void appendRouteForTests(WebApiRoute route);

    static bool isWebApiRequest(const HttpRequestContext* context);
    static bool isWebApiPath(const QString& path);
    // Drops the connection without an answer.
    static void abortRequest(HttpRequestContext* context);

private:
    // The headers every answer of the front door carries, the cross-origin ones among them.
    static void setCommonHeaders(HttpResponse* response);
    // The kit's own refusals of Web API paths carry the JSON error body and the common headers.
    static void completeRefusal(const HttpRequest* request, HttpResponse* response);
    void onHttpRequestContext(HttpRequestContext* context);
    void onHttpRequestBodyComplete(HttpRequestContext* context);
    void handleWebApiRequest(CalyteHttpRequestContext* context);
    void onRequesterAuthenticated(CalyteHttpRequestContext* context, const RouteMatch& route,
                                  const UserAuthenticationResult& result);
    // The request goes on to its route once its body is in.
    static void admit(CalyteHttpRequestContext* context, const RouteMatch& route);
    // A body over MaxUnauthenticatedBodySize or a multipart one is answered 413 at the head.
    static bool refusesBodyWithoutRequester(HttpRequestContext* context);

    const QString m_webRootDir;
    CalyteHttpServer* m_httpServer;
    UserAuthenticator* m_authenticator;
    WebClientSources* m_webClientSources;
    WebSocketServer* m_webSocketServer;
    WebApiRouteTable m_routes;
};

}  // namespace http_request_processor_impl
