#include "NotImplementedWebApi.h"

#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"

#include <QTcpSocket>

NotImplementedWebApi::NotImplementedWebApi(QObject* parent)
    : QObject(parent)
    , m_httpServer(new HttpServer(this))
{
    // Answered at the head: the body is never read, and the connection closes after the answer.
    connect(m_httpServer, &HttpServer::httpRequestHead, this, &NotImplementedWebApi::answer);
}

void NotImplementedWebApi::onNewHttpConnection(QTcpSocket* socket)
{
    m_httpServer->handleIncomingConnection(socket);
}

void NotImplementedWebApi::onNewWebSocketConnection(QTcpSocket* socket)
{
    // What the request sent is dropped, so that closing does not reset the connection before
    // the client has read the answer.
    const auto discard = [socket] { socket->readAll(); };
    discard();
    connect(socket, &QTcpSocket::readyRead, socket, discard);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->write("HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

void NotImplementedWebApi::answer(HttpRequestContext* context)
{
    context->response()->send(HttpResponseStatusCode(501));
}
