#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>
#include <QWebSocket>

namespace http_request_processor_impl {

// One browser's event stream on its worker thread: sends the texts it is handed. Owns neither
// socket. The stream is one-way: what the browser sends is ignored.
class WebSocketConnection : public QObject
{
    Q_OBJECT

public:
    // tcpSocket is the connection under the WebSocket: its unwritten bytes are counted against
    // maxUnsentBytes.
    WebSocketConnection(QWebSocket* socket, QTcpSocket* tcpSocket, qint64 maxUnsentBytes, QObject* parent);

    QWebSocket* socket() const { return m_socket; }
    QTcpSocket* tcpSocket() const { return m_tcpSocket; }

    // Aborts the stream when the client has left too much unread.
    void sendTexts(const QStringList& texts);
    void abort();

public slots:
    // Code 1000, no reason.
    void close();

signals:
    void disconnected();

private:
    qint64 unwrittenBytes() const;

    QPointer<QWebSocket> m_socket;
    QPointer<QTcpSocket> m_tcpSocket;
    const qint64 m_maxUnsentBytes;
};

}  // namespace http_request_processor_impl
