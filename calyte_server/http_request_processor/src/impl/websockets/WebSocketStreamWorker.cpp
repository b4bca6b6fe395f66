#include "WebSocketStreamWorker.h"

#include "WebSocketConnection.h"

#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>

namespace http_request_processor_impl {

WebSocketStreamWorker::~WebSocketStreamWorker()
{
    abortAll();
}

void WebSocketStreamWorker::adopt(qint64 streamId, QWebSocket* socket, QTcpSocket* tcpSocket, qint64 maxUnsentBytes)
{
    auto* connection = new WebSocketConnection(socket, tcpSocket, maxUnsentBytes, this);
    m_streams.insert(streamId, connection);
    connect(connection, &WebSocketConnection::disconnected, this, [this, streamId] { onDisconnected(streamId); });
    // It may have gone while it was handed over.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        onDisconnected(streamId);
}

void WebSocketStreamWorker::send(const QList<qint64>& streamIds, const QStringList& texts)
{
    for (const qint64 streamId : streamIds) {
        if (WebSocketConnection* connection = m_streams.value(streamId))
            connection->sendTexts(texts);
    }
}

void WebSocketStreamWorker::abortStreams(const QList<qint64>& streamIds)
{
    for (const qint64 streamId : streamIds) {
        if (WebSocketConnection* connection = m_streams.value(streamId))
            connection->abort();
    }
}

void WebSocketStreamWorker::closeStream(qint64 streamId)
{
    if (WebSocketConnection* connection = m_streams.value(streamId))
        connection->close();
}

void WebSocketStreamWorker::abortAll()
{
    const QHash<qint64, WebSocketConnection*> streams = std::exchange(m_streams, {});
    for (WebSocketConnection* connection : streams) {
        const QPointer<QWebSocket> socket = connection->socket();
        const QPointer<QTcpSocket> tcpSocket = connection->tcpSocket();
        delete connection;
        // The socket under the WebSocket goes after it: the WebSocket still uses it while it goes.
        if (!socket.isNull()) {
            socket->abort();
            delete socket.data();
        }
        delete tcpSocket.data();
    }
}

void WebSocketStreamWorker::onDisconnected(qint64 streamId)
{
    WebSocketConnection* connection = m_streams.take(streamId);
    if (connection == nullptr)
        return;
    QWebSocket* socket = connection->socket();
    QTcpSocket* tcpSocket = connection->tcpSocket();
    connection->deleteLater();
    if (socket != nullptr)
        socket->deleteLater();
    if (tcpSocket != nullptr)
        tcpSocket->deleteLater();
    emit streamEnded(streamId);
}

}  // namespace http_request_processor_impl
