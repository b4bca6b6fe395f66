/*
 * Plays the control server in tests with a real TLS server on the loopback address. Each
 * connection that completes its handshake becomes the current one: sends go to it, and frames are
 * cut from its bytes, stored and signalled. Handshakes begun and handshakes completed are counted
 * apart. listen() must succeed before port() gives a usable number.
 */
#include "ControlPeer.h"

#include "DataFrame.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>

namespace {

// Payloads far larger than any control message are allowed, so that the peer reads whatever
// the connection under test sends.
constexpr int kMaxPayloadSize = 64 * 1024 * 1024;

}  // namespace

ControlPeer::ControlPeer(const SslCertificateChain& chain)
    : m_server(new QSslServer(this))
{
    test_support::TestCertificates::install();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain.certificates());
    configuration.setPrivateKey(chain.privateKey());
    // The client is asked for no certificate; the check of interest is the client's check of this
    // peer.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server->setSslConfiguration(configuration);
    // Counted when the handshake begins, so attempts whose handshake later fails are included.
    connect(m_server, &QSslServer::startedEncryptionHandshake, this, [this] { ++m_connectionCount; });
    connect(m_server, &QSslServer::pendingConnectionAvailable, this, &ControlPeer::onEncryptedConnection);
}

ControlPeer::~ControlPeer() = default;

bool ControlPeer::listen()
{
    // Port 0 lets the system choose a free port, which port() then reports.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 ControlPeer::port() const
{
    return m_server->serverPort();
}

void ControlPeer::onEncryptedConnection()
{
    while (m_server->hasPendingConnections()) {
        auto* socket = static_cast<QSslSocket*>(m_server->nextPendingConnection());
        ++m_encryptedCount;
        m_current = socket;
        // A partial frame of the previous connection must not run into the new one's bytes.
        m_inBuffer.clear();
        const auto read = [this, socket]() {
            const QByteArray bytes = socket->readAll();
            // Counted before the check below, so bytes from an older connection enter the total
            // although they are not framed.
            m_receivedByteCount += bytes.size();
            if (socket != m_current)
                return;
            m_inBuffer.append(bytes);
            for (;;) {
                const DataFrame frame = DataFrame::readFrom(&m_inBuffer, kMaxPayloadSize);
                if (frame.isNull())
                    break;
                m_payloads.append(frame.data());
                emit payloadReceived(frame.data());
            }
        };
        connect(socket, &QSslSocket::readyRead, this, read);
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may have come with the end of the handshake.
        read();
    }
}

bool ControlPeer::sendFrame(const QByteArray& payload)
{
    return sendRaw(DataFrame(payload).toByteArray());
}

bool ControlPeer::sendRaw(const QByteArray& bytes)
{
    // The pointer turns null by itself once the socket is deleted after its disconnection.
    if (m_current == nullptr)
        return false;
    m_current->write(bytes);
    m_current->flush();
    // True means that the bytes were handed to the socket, not that they arrived.
    return true;
}

void ControlPeer::closeConnection()
{
    if (m_current != nullptr)
        m_current->disconnectFromHost();
}
