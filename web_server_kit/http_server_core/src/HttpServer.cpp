/*
 * Gives each socket handed over a ServerSocketHandler of its own and passes the handler's two
 * request signals on as the server's. Contexts are built with the one session pool, which in turn
 * asks the server for new sessions, the time and the sweep interval. The part file directory and
 * the counts of unauthenticated body bytes belong to the process, not to one server.
 */
#include "HttpServer.h"

#include "HttpContentMultipartFormBodyPartTemporaryFile.h"
#include "HttpRequestContext.h"
#include "HttpSession.h"
#include "HttpSessionPool.h"
#include "HttpUnauthenticatedBodyPool.h"
#include "ServerSocketHandler.h"

#include <QDateTime>

using http_server_core_impl::HttpSessionPool;
using http_server_core_impl::HttpUnauthenticatedBodyPool;
using http_server_core_impl::ServerSocketHandler;

HttpServer::HttpServer(QObject* parent)
    : QObject(parent)
    , m_clock([]() { return QDateTime::currentMSecsSinceEpoch(); })
{
    // Made in the body, since the pool reads timeouts() while it is constructed and m_timeouts is
    // initialised after m_sessionPool.
    m_sessionPool = new HttpSessionPool(this);
}

HttpServer::~HttpServer()
{
    for (const QPointer<ServerSocketHandler>& handler : std::as_const(m_handlers))
        delete handler.data();
}

HttpRequestContext* HttpServer::createHttpRequestContext(HttpRequest* request)
{
    return new HttpRequestContext(request, m_sessionPool, this);
}

void HttpServer::setPartFileDirectory(const QString& path)
{
    http_server_core_impl::HttpContentMultipartFormBodyPartTemporaryFile::setDirectory(path);
}

QString HttpServer::partFileDirectory()
{
    return http_server_core_impl::HttpContentMultipartFormBodyPartTemporaryFile::directory();
}

HttpSession* HttpServer::createHttpSession()
{
    return new HttpSession();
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

qint64 HttpServer::unauthenticatedBodyBytesHeld()
{
    return HttpUnauthenticatedBodyPool::heldBytes();
}

qint64 HttpServer::unauthenticatedBodyBytesHeldFrom(const QHostAddress& source)
{
    return HttpUnauthenticatedBodyPool::heldBytesOf(HttpUnauthenticatedBodyPool::sourceOf(source));
}

void HttpServer::handleIncomingConnection(QTcpSocket* socket)
{
    // Handlers that are gone leave null pointers; without this the list would grow with each
    // connection.
    m_handlers.removeIf([](const QPointer<ServerSocketHandler>& handler) { return handler.isNull(); });
    auto* handler = new ServerSocketHandler(this, socket);
    m_handlers.append(handler);
    connect(handler, &ServerSocketHandler::httpRequestHead, this, &HttpServer::httpRequestHead);
    connect(handler, &ServerSocketHandler::httpRequest, this, &HttpServer::httpRequest);
    // Started after the signals are connected, so that no request it announces is missed.
    handler->start();
}
