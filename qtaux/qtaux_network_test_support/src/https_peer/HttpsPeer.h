#pragma once

#include "SslCertificateChain.h"
#include "TestCertificates.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>
#include <functional>

class QTcpServer;

namespace test_support {

namespace https_peer_impl {
class PeerConnection;
}

// One request as the peer received it.
struct HttpsPeerRequest
{
    // "http/1.1" or "h2".
    QByteArray protocol;
    QByteArray method;
    // Without the query.
    QByteArray path;
    // What followed the "?", as it was sent.
    QByteArray query;
    // Names in lower case, in the order received; for HTTP/2 without the pseudo-headers.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first value of the header, or empty.
    QByteArray header(const QByteArray& name) const;
};

struct HttpsPeerAnswer
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    // Milliseconds between the request and the answer; negative: never answers.
    int delayMs = 0;
};

// An HTTPS server on 127.0.0.1 that records every request and answers it as scripted. It offers
// "h2" and "http/1.1" by ALPN and speaks what the client chose. Lives on the thread that made it.
class HttpsPeer : public QObject
{
    Q_OBJECT

public:
    explicit HttpsPeer(const SslCertificateChain& chain = TestCertificates::localhost(), QObject* parent = nullptr);
    ~HttpsPeer() override;

    // On 127.0.0.1 and a port the system chooses.
    bool listen();
    quint16 port() const;
    // https://localhost:<port> followed by the path (and query).
    QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const;

    // The answer to every request (200 with an empty body at first).
    void setAnswer(const HttpsPeerAnswer& answer);
    // Chooses the answer per request; replaces setAnswer.
    void setResponder(const std::function<HttpsPeerAnswer(const HttpsPeerRequest&)>& responder);

    const QList<HttpsPeerRequest>& requests() const { return m_requests; }
    // Answers whose delay has passed: sent, or dropped because the client had gone.
    int answersDue() const { return m_answersDue; }
    // Connections that ended before their TLS handshake completed.
    int handshakeFailures() const { return m_handshakeFailures; }
    // Connections whose TLS handshake completed.
    int encryptedConnections() const { return m_encryptedConnections; }

signals:
    void requestReceived(const test_support::HttpsPeerRequest& request);
    void answerDue();

private:
    friend class https_peer_impl::PeerConnection;
    void onIncomingConnection(qintptr socketDescriptor);
    void onRequest(https_peer_impl::PeerConnection* connection, qint32 streamId, const HttpsPeerRequest& request);

    SslCertificateChain m_chain;
    QTcpServer* m_server;
    std::function<HttpsPeerAnswer(const HttpsPeerRequest&)> m_responder;
    QList<HttpsPeerRequest> m_requests;
    int m_answersDue;
    int m_handshakeFailures;
    int m_encryptedConnections;
};

}  // namespace test_support
