#pragma once

#include <QObject>
#include <QString>

class CalyteServer;
class NetworkMessageProcessor;
class QTcpSocket;

// The front door of every HTTP request on the server's port and the JSON Web API under
// "/api/v1". Main thread only.
class HttpRequestProcessor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static HttpRequestProcessor* createImpl(CalyteServer* server, NetworkMessageProcessor* processor,
                                            const QString& webRootDir, QObject* parent);

public slots:
    // Both take the socket over.
    virtual void onNewHttpConnection(QTcpSocket* socket) = 0;
    virtual void onNewWebSocketConnection(QTcpSocket* socket) = 0;
};
