#include "HttpServer.h"

#include "HttpCookie.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpSession.h"
#include "HttpSessionPool.h"
#include "ServerSocketHandler.h"

#include <QDateTime>

using http_server_core_impl::HttpSessionPool;
using http_server_core_impl::ServerSocketHandler;

HttpServer::HttpServer(QObject* parent)
    : QObject(parent)
    , m_clock([]() { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_sessionPool = new HttpSessionPool(this);
}

HttpServer::~HttpServer()
{
    for (const QPointer<ServerSocketHandler>& handler : std::as_const(m_handlers))
        delete handler.data();
}

HttpRequestContext* HttpServer::createHttpRequestContext(HttpRequest* request)
{
    return new HttpRequestContext(this, request);
}

HttpSession* HttpServer::createHttpSession(HttpRequestContext*)
{
    return new HttpSession();
}

HttpSession* HttpServer::getOrCreateHttpSession(HttpRequestContext* context)
{
    const HttpCookie cookie = context->request()->cookie(QStringLiteral("SessionId"));
    if (!cookie.isNull()) {
        if (HttpSession* session = m_sessionPool->findSessionBySessionId(cookie.value().toUtf8()))
            return session;
    }
    HttpSession* session = createHttpSession(context);
    m_sessionPool->registerSession(session);
    HttpCookie sessionCookie(QStringLiteral("SessionId"), QString::fromLatin1(session->sessionId()));
    sessionCookie.setPath(QStringLiteral("/"));
    sessionCookie.setSameSite(QStringLiteral("Strict"));
    sessionCookie.setSecure(context->isSslSecured());
    sessionCookie.setHttpOnly(true);
    context->response()->addCookie(sessionCookie);
    return session;
}

void HttpServer::setTimeouts(const HttpServerTimeouts& timeouts)
{
    m_timeouts = timeouts;
    m_sessionPool->setSweepInterval(timeouts.sessionSweepIntervalMs);
}

void HttpServer::setClock(const std::function<qint64()>& clock)
{
    m_clock = clock;
}

void HttpServer::handleIncomingConnection(QTcpSocket* socket)
{
    m_handlers.removeIf([](const QPointer<ServerSocketHandler>& handler) { return handler.isNull(); });
    auto* handler = new ServerSocketHandler(this, socket);
    m_handlers.append(handler);
    connect(handler, &ServerSocketHandler::httpRequestHead, this, &HttpServer::httpRequestHead);
    connect(handler, &ServerSocketHandler::httpRequest, this, &HttpServer::httpRequest);
    handler->start();
}
