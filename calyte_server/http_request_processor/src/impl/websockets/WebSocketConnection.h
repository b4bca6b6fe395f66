#pragma once

#include "JsonEventFactory.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>
#include <QWebSocket>

class EngineEvent;
class UserSession;

namespace http_request_processor_impl {

// One browser's event stream: every engine event of the server, filtered for the session's user
// and sent as JSON text. Owns neither socket. The stream is one-way: what the browser sends is
// ignored.
class WebSocketConnection : public QObject
{
    Q_OBJECT

public:
    // tcpSocket is the connection under the WebSocket: its unwritten bytes are counted against
    // maxUnsentBytes.
    WebSocketConnection(QWebSocket* socket, QTcpSocket* tcpSocket, UserSession* session, qint64 maxUnsentBytes,
                        QObject* parent);

    QWebSocket* socket() const { return m_socket; }
    QTcpSocket* tcpSocket() const { return m_tcpSocket; }

public slots:
    void onEngineEvent(const EngineEvent& event);
    // Code 1000, no reason.
    void close();

signals:
    void disconnected();

private:
    void sendTexts(const QStringList& texts);
    qint64 unwrittenBytes() const;

    QPointer<QWebSocket> m_socket;
    QPointer<UserSession> m_session;
    JsonEventFactory m_factory;
    QPointer<QTcpSocket> m_tcpSocket;
    const qint64 m_maxUnsentBytes;
};

}  // namespace http_request_processor_impl
