/*
 * Opens a secure WebSocket to the local server and gathers what it sends. Signal handlers store
 * each text and note the connect and the close; the waits only watch that stored state, and the
 * texts are parsed as JSON when a test asks for them.
 */
#include "WebSocketStreamClient.h"

#include "TestUtil.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrl>

namespace test_support {

QByteArray sessionCookie(const QByteArray& userSessionId)
{
    return "CalyteUserSessionId=" + userSessionId.toHex();
}

WebSocketStreamClient::WebSocketStreamClient()
{
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString& text) { m_texts << text; });
    // The two flags are set once and not cleared, so an object suits a single connection.
    QObject::connect(&m_socket, &QWebSocket::connected, [this] { m_wasConnected = true; });
    QObject::connect(&m_socket, &QWebSocket::disconnected, [this] { m_isDisconnected = true; });
    QObject::connect(&m_socket, &QWebSocket::sslErrors, [this] { m_socket.ignoreSslErrors(); });
}

void WebSocketStreamClient::open(quint16 port, const QByteArray& cookieHeader, const QString& path)
{
    QNetworkRequest request(QUrl(QStringLiteral("wss://127.0.0.1:%1%2").arg(port).arg(path)));
    // A null header sends no cookie at all, while an empty but non-null one still sets the header.
    if (!cookieHeader.isNull())
        request.setRawHeader("Cookie", cookieHeader);
    m_socket.open(request);
}

bool WebSocketStreamClient::waitForOpen(int timeoutMs)
{
    return waitFor([this] { return m_wasConnected; }, timeoutMs);
}

bool WebSocketStreamClient::waitForClose(int timeoutMs)
{
    return waitFor([this] { return m_isDisconnected; }, timeoutMs);
}

bool WebSocketStreamClient::waitForTexts(qsizetype count, int timeoutMs)
{
    // The count covers all texts since construction, not just new ones.
    return waitFor([&] { return m_texts.size() >= count; }, timeoutMs);
}

QList<QJsonObject> WebSocketStreamClient::events(qsizetype from) const
{
    QList<QJsonObject> events;
    for (qsizetype i = from; i < m_texts.size(); ++i)
        events << QJsonDocument::fromJson(m_texts.at(i).toUtf8()).object();
    return events;
}

QStringList WebSocketStreamClient::types(qsizetype from) const
{
    QStringList types;
    // An event without a type adds an empty string, so positions still match the texts.
    for (const QJsonObject& event : events(from))
        types << event.value(QStringLiteral("type")).toString();
    return types;
}

}  // namespace test_support
