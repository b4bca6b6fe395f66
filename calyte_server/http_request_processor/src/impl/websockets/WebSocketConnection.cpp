#include "WebSocketConnection.h"

#include "CalyteServer.h"
#include "CommitGate.h"
#include "Engine.h"
#include "UserSession.h"

#include <QDebug>
#include <QSslSocket>
#include <QWebSocket>

namespace http_request_processor_impl {

WebSocketConnection::WebSocketConnection(QWebSocket* socket, QTcpSocket* tcpSocket, UserSession* session,
                                         qint64 maxUnsentBytes, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_session(session)
    , m_factory(session)
    , m_tcpSocket(tcpSocket)
    , m_maxUnsentBytes(maxUnsentBytes)
{
    connect(socket, &QWebSocket::disconnected, this, &WebSocketConnection::disconnected);
    // A socket can reach the unconnected state without its disconnected signal; the stream ends then too.
    connect(socket, &QWebSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState)
            emit disconnected();
    });
    connect(session->server()->engine(), &Engine::engineEvent, this, &WebSocketConnection::onEngineEvent);
}

void WebSocketConnection::onEngineEvent(const EngineEvent& event)
{
    if (m_session.isNull() || m_socket.isNull())
        return;
    const QList<JsonEvent> events = m_factory.createFrom(event);
    if (events.isEmpty())
        return;
    QStringList texts;
    texts.reserve(events.size());
    for (const JsonEvent& jsonEvent : events)
        texts.append(jsonEvent.stringify());
    CommitGate* gate = CommitGate::global();
    if (!gate->isHolding()) {
        sendTexts(texts);
        return;
    }
    // Events of a change that was not stored never reach the browser: the stream ends instead.
    gate->hold(
        this, [this, texts] { sendTexts(texts); },
        [this] {
            if (!m_socket.isNull())
                m_socket->abort();
        });
}

void WebSocketConnection::sendTexts(const QStringList& texts)
{
    if (m_socket.isNull())
        return;
    for (const QString& text : texts) {
        // A browser that stopped reading would otherwise queue every event of the server.
        if (unwrittenBytes() + text.size() > m_maxUnsentBytes) {
            qCritical() << "WebSocket client does not read its events, aborting the stream; unsent bytes:"
                        << unwrittenBytes();
            m_socket->abort();
            return;
        }
        m_socket->sendTextMessage(text);
    }
}

void WebSocketConnection::close()
{
    if (m_socket.isNull())
        return;
    m_socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
}

qint64 WebSocketConnection::unwrittenBytes() const
{
    if (m_tcpSocket.isNull())
        return 0;
    // A TLS socket encrypts at once what it is given and keeps the encrypted bytes to write.
    const auto* sslSocket = qobject_cast<const QSslSocket*>(m_tcpSocket.data());
    return m_tcpSocket->bytesToWrite() + (sslSocket != nullptr ? sslSocket->encryptedBytesToWrite() : 0);
}

}  // namespace http_request_processor_impl
