#pragma once

// The benchmarks' HTTP client: one keep-alive TLS connection to a server on loopback, answers
// framed by their Content-Length (no transfer codings).
#include <QByteArray>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QByteArrayView>
#include <QSslSocket>
#include <cstdio>

namespace bench_support {

// One keep-alive TLS connection with at most one request in flight.
class KeepAliveTlsConnection
{
public:
    static constexpr int kTimeoutMs = 30000;

    bool open(quint16 port)
    {
        m_socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        return m_socket.waitForEncrypted(kTimeoutMs);
    }

    void send(const QByteArray& request)
    {
        m_buffer.clear();
        m_timer.start();
        m_socket.write(request);
        m_socket.flush();
    }

    // The whole answer, once it is in; waits at most waitMs for more bytes.
    QByteArray poll(int waitMs)
    {
        if (m_socket.bytesAvailable() > 0 || m_socket.waitForReadyRead(waitMs))
            m_buffer += m_socket.readAll();
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return QByteArray();
        const qsizetype total = headEnd + 4 + contentLength(QByteArrayView(m_buffer).first(headEnd + 2));
        return m_buffer.size() >= total ? m_buffer.left(total) : QByteArray();
    }

    QByteArray exchange(const QByteArray& request)
    {
        send(request);
        QByteArray answer;
        while (answer.isEmpty() && m_timer.elapsed() < kTimeoutMs)
            answer = poll(100);
        return answer;
    }

    double elapsedMs() const { return double(m_timer.nsecsElapsed()) / 1e6; }
    int descriptor() const { return int(m_socket.socketDescriptor()); }

private:
    // The client's own cost is part of every figure: the head is scanned in place, not matched by
    // a pattern compiled per answer.
    static qint64 contentLength(QByteArrayView head)
    {
        static const QByteArrayView name("\r\ncontent-length:");
        for (qsizetype at = 0; at + name.size() <= head.size(); ++at) {
            if (head.sliced(at, name.size()).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            qint64 length = 0;
            for (qsizetype i = at + name.size(); i < head.size() && head.at(i) != '\r'; ++i) {
                if (head.at(i) >= '0' && head.at(i) <= '9')
                    length = length * 10 + (head.at(i) - '0');
            }
            return length;
        }
        return 0;
    }

    QSslSocket m_socket;
    QByteArray m_buffer;
    QElapsedTimer m_timer;
};

// A keep-alive request to the server on localhost; `headers` are whole lines, each ending in CR LF.
inline QByteArray keepAliveRequest(const QByteArray& method, const QByteArray& path, const QByteArray& headers,
                                   const QByteArray& body = QByteArray())
{
    return method + " " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: keep-alive\r\n" + headers
           + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The same with a JSON body.
inline QByteArray jsonRequest(const QByteArray& method, const QByteArray& path, const QByteArray& headers,
                              const QByteArray& body = QByteArray())
{
    return keepAliveRequest(method, path, headers + "Content-Type: application/json\r\n", body);
}

// The digits after `"key": ` in a JSON answer; empty when there are none.
inline QByteArray numberAfter(const QByteArray& answer, const char* key)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\"%1\": (\\d+)").arg(QLatin1String(key))).match(QString::fromUtf8(answer));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// Logs in over the Web API: the session's id in hex, or empty with the answer on stderr.
inline QByteArray webApiLogin(KeepAliveTlsConnection* connection, const QString& userName, const QString& password)
{
    const QByteArray login = connection->exchange(
        jsonRequest("POST", "/api/v1/login", QByteArray(),
                    "{\"userName\": \"" + userName.toUtf8() + "\", \"password\": \"" + password.toUtf8() + "\"}"));
    const QRegularExpressionMatch cookie =
        QRegularExpression(QStringLiteral("CalyteUserSessionId=([0-9a-f]+);")).match(QString::fromLatin1(login));
    if (!cookie.hasMatch()) {
        std::fprintf(stderr, "no Web API login:\n%s\n", login.constData());
        return QByteArray();
    }
    return cookie.captured(1).toLatin1();
}

// Makes a user by the given name and a room of the two over the Web API as the session of
// `auth`: the room's id, empty when refused. The user's answer goes to *user when asked for.
inline QByteArray webApiRoomWithNewUser(KeepAliveTlsConnection* connection, const QByteArray& auth,
                                        const QByteArray& userName, const QString& password, QByteArray* user = nullptr)
{
    const QByteArray made = connection->exchange(jsonRequest(
        "POST", "/api/v1/users", auth, "{\"userName\": \"" + userName + "\", \"password\": \"" + password.toUtf8() + "\"}"));
    if (user != nullptr)
        *user = made;
    const QByteArray room = connection->exchange(
        jsonRequest("POST", "/api/v1/rooms", auth, "{\"roomType\": 0, \"userId\": " + numberAfter(made, "userId") + "}"));
    return numberAfter(room, "roomId");
}

}  // namespace bench_support
