#pragma once

#include <QObject>

class HttpRequestContext;
class HttpServer;
class QTcpSocket;

// Stand-in for the Web API until it is built: every HTTP request, plain or over TLS, is answered
// "501 Not Implemented" with an empty body by an HttpServer; a WebSocket upgrade gets the same
// status from a plain responder and its socket is closed.
class NotImplementedWebApi : public QObject
{
    Q_OBJECT

public:
    explicit NotImplementedWebApi(QObject* parent);

public slots:
    // Both take the socket over.
    void onNewHttpConnection(QTcpSocket* socket);
    void onNewWebSocketConnection(QTcpSocket* socket);

private:
    void answer(HttpRequestContext* context);

    HttpServer* m_httpServer;
};
