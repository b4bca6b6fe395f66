/*
 * Turns the descriptors a loopback TCP server reports into sockets and passes each one to a
 * callback. In plain mode that happens as soon as the descriptor is adopted, in TLS mode only once
 * the handshake has finished. The last socket and the count are updated before the callback runs,
 * so it can already read them.
 */
#include "HttpTestAcceptor.h"

#include "DescriptorTcpServer.h"
#include "TestCertificates.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

namespace test_support {

HttpTestAcceptor::HttpTestAcceptor(Mode mode, const std::function<void(QTcpSocket*)>& handOver, QObject* parent)
    : QObject(parent)
    , m_mode(mode)
    , m_handOver(handOver)
    , m_server(new DescriptorTcpServer([this](qintptr descriptor) { onIncomingConnection(descriptor); }, this))
{
}

HttpTestAcceptor::~HttpTestAcceptor() = default;

bool HttpTestAcceptor::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 HttpTestAcceptor::port() const
{
    return m_server->serverPort();
}

void HttpTestAcceptor::onIncomingConnection(qintptr descriptor)
{
    if (m_mode == Mode::Plain) {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        m_lastSocket = socket;
        ++m_handedOver;
        m_handOver(socket);
        return;
    }
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const SslCertificateChain& chain = TestCertificates::localhost();
    QSslConfiguration configuration = socket->sslConfiguration();
    configuration.setLocalCertificateChain(chain.certificates());
    configuration.setPrivateKey(chain.privateKey());
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket->setSslConfiguration(configuration);
    connect(socket, &QSslSocket::encrypted, this, [this, socket]() {
        // Also cuts the deleteLater connection made below, so from the hand-over on a disconnect
        // no longer deletes the socket here.
        socket->disconnect(this);
        m_lastSocket = socket;
        ++m_handedOver;
        m_handOver(socket);
    });
    // Covers a connection that ends before its handshake completes; it was never handed over, so
    // no receiver could delete it.
    connect(socket, &QSslSocket::disconnected, this, [socket]() { socket->deleteLater(); });
    socket->startServerEncryption();
}

}  // namespace test_support
