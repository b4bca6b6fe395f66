#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWebSocket>

namespace test_support {

// The Cookie header naming the session, as the login's cookie sets it.
QByteArray sessionCookie(const QByteArray& userSessionId);

// A client of the Web API's WebSocket event stream, as a browser holds it but able to send any
// Cookie header. Takes the server's certificate as it comes and keeps every text received. Lives
// in the thread that creates it.
class WebSocketStreamClient
{
public:
    static constexpr int DefaultTimeoutMs = 5000;

    WebSocketStreamClient();

    // Opens the stream at the path of 127.0.0.1:port; a null header sends none.
    void open(quint16 port, const QByteArray& cookieHeader, const QString& path = QStringLiteral("/api/v1/events"));
    // True once the handshake was accepted, even when the server closed the stream since.
    bool waitForOpen(int timeoutMs = DefaultTimeoutMs);
    bool waitForClose(int timeoutMs = 10000);
    bool waitForTexts(qsizetype count, int timeoutMs = DefaultTimeoutMs);

    QWebSocket& socket() { return m_socket; }
    const QStringList& texts() const { return m_texts; }
    // The parsed texts from the index on.
    QList<QJsonObject> events(qsizetype from = 0) const;
    // The "type" of every text from the index on.
    QStringList types(qsizetype from = 0) const;
    int closeCode() const { return m_socket.closeCode(); }
    QString closeReason() const { return m_socket.closeReason(); }

private:
    QWebSocket m_socket;
    QStringList m_texts;
    bool m_wasConnected = false;
    bool m_isDisconnected = false;
};

}  // namespace test_support
