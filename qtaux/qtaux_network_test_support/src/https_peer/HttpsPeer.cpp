/*
 * Accepts TCP connections on loopback, runs the server side of TLS on each and gives scripted
 * answers to the requests that arrive. An accepted descriptor becomes a QSslSocket; once its
 * handshake completes, the ALPN result picks the connection class, which takes the socket over and
 * passes parsed requests to onRequest. That records the request, asks the responder and schedules
 * sendAnswer on the same connection. The responder, the request list and the counters are shared
 * by all connections.
 */
#include "HttpsPeer.h"

#include "DescriptorTcpServer.h"
#include "Http2Connection.h"
#include "PeerConnection.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>

namespace test_support {

QByteArray HttpsPeerRequest::header(const QByteArray& name) const
{
    // Only the argument is lowered: the stored names must be in lower case already, or they are
    // not found.
    const QByteArray lowerName = name.toLower();
    for (const auto& header : headers) {
        if (header.first == lowerName)
            return header.second;
    }
    return QByteArray();
}

HttpsPeer::HttpsPeer(const SslCertificateChain& chain, QObject* parent)
    : QObject(parent)
    , m_chain(chain)
    , m_server(new DescriptorTcpServer([this](qintptr descriptor) { onIncomingConnection(descriptor); }, this))
    , m_responder([](const HttpsPeerRequest&) { return HttpsPeerAnswer(); })
    , m_answersDue(0)
    , m_handshakeFailures(0)
    , m_encryptedConnections(0)
{
    TestCertificates::install();
}

HttpsPeer::~HttpsPeer() = default;

bool HttpsPeer::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 HttpsPeer::port() const
{
    return m_server->serverPort();
}

QUrl HttpsPeer::url(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("https://localhost:%1%2").arg(port()).arg(pathAndQuery));
}

void HttpsPeer::setAnswer(const HttpsPeerAnswer& answer)
{
    m_responder = [answer](const HttpsPeerRequest&) { return answer; };
}

void HttpsPeer::setResponder(const std::function<HttpsPeerAnswer(const HttpsPeerRequest&)>& responder)
{
    m_responder = responder;
}

void HttpsPeer::onIncomingConnection(qintptr socketDescriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    QSslConfiguration configuration = socket->sslConfiguration();
    configuration.setLocalCertificateChain(m_chain.certificates());
    configuration.setPrivateKey(m_chain.privateKey());
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setAllowedNextProtocols({QSslConfiguration::ALPNProtocolHTTP2, QByteArrayLiteral("http/1.1")});
    socket->setSslConfiguration(configuration);

    connect(socket, &QSslSocket::encrypted, this, [this, socket]() {
        // Drops the handler below that counts a failed handshake and deletes the socket; from here
        // on a disconnect is a normal end, and the connection object owns the socket.
        socket->disconnect(this);
        ++m_encryptedConnections;
        https_peer_impl::PeerConnection* connection = nullptr;
        // A client that negotiates no protocol gets HTTP/1.1.
        if (socket->sslConfiguration().nextNegotiatedProtocol() == QSslConfiguration::ALPNProtocolHTTP2)
            connection = new https_peer_impl::Http2Connection(this, socket);
        else
            connection = new https_peer_impl::Http1Connection(this, socket);
        connection->start();
    });
    connect(socket, &QSslSocket::disconnected, this, [this, socket]() {
        ++m_handshakeFailures;
        socket->deleteLater();
    });
    socket->startServerEncryption();
}

void HttpsPeer::onRequest(https_peer_impl::PeerConnection* connection, qint32 streamId,
                          const HttpsPeerRequest& request)
{
    // Recorded before the responder runs, so a responder that reads requests() finds the current
    // request as the last one.
    m_requests.append(request);
    const HttpsPeerAnswer answer = m_responder(request);
    emit requestReceived(request);
    if (answer.delayMs < 0)
        return;
    // The connection may be deleted during the delay; the pointer is then null and the answer is
    // dropped, but still counted and signalled. Even a delay of 0 goes through the event loop, so
    // sendAnswer does not run inside the parser that delivered the request.
    const QPointer<https_peer_impl::PeerConnection> target(connection);
    QTimer::singleShot(answer.delayMs, this, [this, target, streamId, answer]() {
        ++m_answersDue;
        if (target)
            target->sendAnswer(streamId, answer);
        emit answerDue();
    });
}

}  // namespace test_support
