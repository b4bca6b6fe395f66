/*
 * Passes accepted sockets to the HTTP or WebSocket server and takes an HTTP request through two
 * stages. At the head, onHttpRequestContext checks host and encryption, sets the common headers,
 * and sends Web API paths to route lookup and authentication, other paths to the static web
 * client. An admitted request has its route stored in its context, and onHttpRequestBodyComplete
 * runs that route's handler once the body is in. A request refused at the head gets no route,
 * which tells the second stage to do nothing.
 */
#include "HttpRequestProcessorImpl.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteHttpServer.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "HttpRequestHandler.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "JsonResponse.h"
#include "McpRequestProcessor.h"
#include "NetworkMessageProcessor.h"
#include "ServerPropertyEngine.h"
#include "StaticHtmlRequestHandler.h"
#include "UserAuthenticator.h"
#include "WebClientOptions.h"
#include "WebClientSources.h"
#include "WebSocketServer.h"
#include "WorkerThreadSocket.h"

#include <QDebug>
#include <QPointer>

namespace http_request_processor_impl {

HttpRequestProcessorImpl::HttpRequestProcessorImpl(CalyteServer* server, NetworkMessageProcessor* processor,
                                                   const QString& webRootDir, QObject* parent)
    : HttpRequestProcessor(parent)
    , m_webRootDir(webRootDir)
    , m_httpServer(new CalyteHttpServer(server, processor, this))
    , m_authenticator(new UserAuthenticator(server, this))
    , m_webClientSources(new WebClientSources(this))
    , m_webSocketServer(new WebSocketServer(server, this))
    , m_routes(WebApiRouteTable::webApiRoutes())
{
    WebClientSources::registerBuiltInArchive();
    McpRequestProcessor::createImpl(server, this);

    // The session pool lives on this thread, where the kit asks.
    const QPointer<UserAuthenticator> authenticator(m_authenticator);
    m_httpServer->setRequesterClassifier([authenticator](const HttpRequest* request) {
        // The guarded pointer turns null when the authenticator is destroyed; a request classified
        // after that counts as unknown instead of reaching a dead object.
        return authenticator != nullptr && authenticator->namesKnownRequester(request);
    });
    // A Basic password is checked before the body is read: a right one makes it a known requester's.
    m_httpServer->setRequesterCheck(&UserAuthenticator::bringsPassword);
    m_httpServer->setRefusalAnswer(&HttpRequestProcessorImpl::completeRefusal);
    connect(m_httpServer, &HttpServer::httpRequestHead, this, &HttpRequestProcessorImpl::onHttpRequestContext);
    connect(m_httpServer, &HttpServer::httpRequest, this, &HttpRequestProcessorImpl::onHttpRequestBodyComplete);
}

HttpRequestProcessorImpl::~HttpRequestProcessorImpl() = default;

void HttpRequestProcessorImpl::onNewHttpConnection(QTcpSocket* socket)
{
    m_httpServer->handleIncomingConnection(socket);
}

void HttpRequestProcessorImpl::onNewWebSocketConnection(QTcpSocket* socket)
{
    m_webSocketServer->handleConnection(socket);
}

void HttpRequestProcessorImpl::appendRouteForTests(WebApiRoute route)
{
    m_routes.append(std::move(route));
}

bool HttpRequestProcessorImpl::isWebApiRequest(const HttpRequestContext* context)
{
    return isWebApiPath(context->request()->path());
}

bool HttpRequestProcessorImpl::isWebApiPath(const QString& path)
{
    // The version digit is left open: "/api/v1/x" and "/api/v9/x" both count, so an unknown
    // version meets the route lookup and not the static files.
    return path.startsWith(QLatin1String("/api/v"));
}

void HttpRequestProcessorImpl::setCommonHeaders(HttpResponse* response)
{
    HttpHeaders& headers = response->headers();
    headers.append(QStringLiteral("Access-Control-Allow-Headers"),
                   QStringLiteral("Authorization, Origin, X-Requested-With, Content-Type, Accept, X-Filter"));
    headers.append(QStringLiteral("Access-Control-Allow-Methods"), QStringLiteral("HEAD, GET, OPTIONS, POST, PUT, DELETE"));
    headers.append(QStringLiteral("Cache-Control"), QStringLiteral("private, max-age=0, s-maxage=0, no-cache, no-store"));
    // Takes out a cookie already on the response. At the head this runs before the route's
    // handler, so it does not touch a cookie the handler sets later.
    headers.remove(QStringLiteral("Set-Cookie"));
}

void HttpRequestProcessorImpl::completeRefusal(const HttpRequest* request, HttpResponse* response)
{
    if (!isWebApiPath(request->path()))
        return;
    static const QList<QPair<int, QString>> texts = {
        {411, QStringLiteral("Content-Length required")},
        {413, QStringLiteral("Request body too large")},
        {417, QStringLiteral("Expectation not supported")},
        {503, QStringLiteral("Too many request bodies at once, please retry")},
    };
    const int status = response->statusCode().value();
    // The reason phrase is the fallback for a status that the table does not list.
    QString text = response->statusCode().reasonPhrase();
    for (const auto& [code, codeText] : texts) {
        if (code == status)
            text = codeText;
    }
    setCommonHeaders(response);
    response->setContentType(QStringLiteral("application/json"));
    // Only status and body are filled in here; the sending is left to the kit, which is already
    // answering.
    JsonResponse(response->statusCode(), text).setBodyTo(response);
}

void HttpRequestProcessorImpl::abortRequest(HttpRequestContext* context)
{
    QTcpSocket* socket = context->request()->tcpSocket();
    if (socket == nullptr) {
        qCritical() << "HttpRequestContext socket is NULL";
        return;
    }
    // abort() closes the socket at once and discards data still waiting to be written.
    socket->abort();
}

void HttpRequestProcessorImpl::onHttpRequestContext(HttpRequestContext* context)
{
    HttpRequest* request = context->request();
    HttpResponse* response = context->response();
    const QString host = request->headers().headerValue(QStringLiteral("host"));
    // The redirect below is built from the host, so a request without one must be turned away
    // first.
    if (host.isEmpty()) {
        response->send(HttpResponseStatusCode(400));
        return;
    }
    const QTcpSocket* socket = request->tcpSocket();
    // Plain text arriving on a TLS socket is sent to the same URL under https. The Host value goes
    // in whole, so a port named there stays in the target.
    if (WorkerThreadSocket::isTlsSocket(socket) && !WorkerThreadSocket::isEncrypted(socket)) {
        response->redirect(QStringLiteral("https://") + host + request->originalUrl(), 301);
        return;
    }

    // Set before the paths part, so that pre-flight, Web API and static answers share these
    // headers; the two early answers above go out without them.
    setCommonHeaders(response);

    // A pre-flight request gets the headers above and nothing more.
    if (request->method().value() == HttpRequestMethod::Options) {
        // A pre-flight brings no checked requester, so its body falls under the limit for
        // strangers. When that check refuses, it has already sent the 413, and a second send must
        // not follow.
        if (!refusesBodyWithoutRequester(context))
            response->send(HttpResponseStatusCode(200));
        return;
    }
    auto* calyteContext = qobject_cast<CalyteHttpRequestContext*>(context);
    if (calyteContext == nullptr) {
        abortRequest(context);
        return;
    }
    if (isWebApiRequest(context)) {
        handleWebApiRequest(calyteContext);
        return;
    }
    const WebClientOptions options =
        calyteContext->calyteServer()->engine()->serverPropertyEngine()->webClientOptions();
    // With the web client off the static handler is not even tried. When it is on and the handler
    // returns false, the connection is dropped in the same way.
    if (!options.isWebClientEnabled()
        || !StaticHtmlRequestHandler::handle(context, m_webRootDir, m_webClientSources))
        abortRequest(context);
}

void HttpRequestProcessorImpl::handleWebApiRequest(CalyteHttpRequestContext* context)
{
    const WebClientOptions options = context->calyteServer()->engine()->serverPropertyEngine()->webClientOptions();
    context->response()->setContentType(QStringLiteral("application/json"));

    const RouteMatch match = m_routes.find(context->request()->method().value(), context->request()->path());
    if (match.route == nullptr) {
        // With the Web API off an unknown path is dropped without an answer; the 400 is given only
        // while the API is on.
        if (!options.isWebApiEnabled())
            abortRequest(context);
        else
            JsonResponse::badRequest(QStringLiteral("Wrong request path")).setTo(context->response());
        return;
    }
    // A route with another whenWebApiOff value goes on being served while the API is off.
    if (!options.isWebApiEnabled() && match.route->whenWebApiOff == WhenWebApiOff::Aborted) {
        abortRequest(context);
        return;
    }
    if (match.route->authentication == RouteAuthentication::NotRequired) {
        admit(context, match);
        return;
    }
    // The reader takes nothing of the body while a password is checked on the pool; the socket's
    // thread reads and parses at most its read bound ahead.
    context->holdRequestBody();
    // The match is captured by value because the result may arrive after this function has
    // returned. The body held above is resumed in onRequesterAuthenticated on success and failure
    // alike; an outcome that skipped this would leave the request waiting.
    m_authenticator->authenticate(context->request(), context,
                                  [this, context, match](const UserAuthenticationResult& result) {
                                      onRequesterAuthenticated(context, match, result);
                                  });
}

void HttpRequestProcessorImpl::onRequesterAuthenticated(CalyteHttpRequestContext* context, const RouteMatch& route,
                                                        const UserAuthenticationResult& result)
{
    if (!result.isOk()) {
        // The route stays unset here, so onHttpRequestBodyComplete ignores the request even if its
        // body completes.
        result.setTo(context->response());
        // A body already in is taken and dropped; the rest of one under way is never read.
        context->resumeRequestBody();
        return;
    }
    // Requester and route are stored before the body is let go: once it completes,
    // onHttpRequestBodyComplete looks for the route and drops the request if there is none.
    context->setAuthentication(result);
    context->setRoute(route);
    context->resumeRequestBody();
}

void HttpRequestProcessorImpl::admit(CalyteHttpRequestContext* context, const RouteMatch& route)
{
    // A refused request has its 413 already and is left without a route, so its handler never
    // runs.
    if (!refusesBodyWithoutRequester(context))
        context->setRoute(route);
}

bool HttpRequestProcessorImpl::refusesBodyWithoutRequester(HttpRequestContext* context)
{
    const HttpHeaders& headers = context->request()->headers();
    // The limit itself still passes: 1048576 bytes are accepted, 1048577 are refused. A multipart
    // body is refused at any length.
    if (!headers.isMultipart() && headers.contentLength() <= MaxUnauthenticatedBodySize)
        return false;
    // Set here as well because a pre-flight request comes to this check without passing through
    // handleWebApiRequest.
    context->response()->setContentType(QStringLiteral("application/json"));
    JsonResponse(413, QStringLiteral("Request body too large")).setTo(context->response());
    return true;
}

void HttpRequestProcessorImpl::onHttpRequestBodyComplete(HttpRequestContext* context)
{
    auto* calyteContext = qobject_cast<CalyteHttpRequestContext*>(context);
    // The cast result is tested first, since the route is read through it. A context without a
    // route was refused at the head or belongs to the static client, and a response that is ready
    // must not be answered twice.
    if (calyteContext == nullptr || calyteContext->route().route == nullptr || context->response()->isReady())
        return;
    const RouteMatch& match = calyteContext->route();
    HttpRequestHandler* handler = match.route->handler.get();
    // The range of an id is judged only now, so on a route that needs a requester a failed
    // authentication is answered before a bad id.
    if (!match.outOfRangeId.isNull())
        handler->refuseIdOutOfRange(calyteContext, match.outOfRangeId);
    else
        handler->onHttpRequest(calyteContext, match.args);
}

}  // namespace http_request_processor_impl
