#include "ControlPeer.h"

#include "DataFrame.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QTcpServer>

#include <functional>

namespace {

class Listener : public QTcpServer
{
public:
    Listener(const std::function<void(qintptr)>& onConnection, QObject* parent)
        : QTcpServer(parent)
        , m_onConnection(onConnection)
    {
    }

protected:
    void incomingConnection(qintptr socketDescriptor) override { m_onConnection(socketDescriptor); }

private:
    std::function<void(qintptr)> m_onConnection;
};

// Payloads far larger than any control message are allowed, so that the peer reads whatever
// the connection under test sends.
constexpr int kMaxPayloadSize = 64 * 1024 * 1024;

}  // namespace

ControlPeer::ControlPeer(const SslCertificateChain& chain)
    : m_chain(chain)
    , m_server(new Listener([this](qintptr descriptor) { onIncomingConnection(descriptor); }, this))
{
    test_support::TestCertificates::install();
}

ControlPeer::~ControlPeer() = default;

bool ControlPeer::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 ControlPeer::port() const
{
    return m_server->serverPort();
}

void ControlPeer::onIncomingConnection(qintptr socketDescriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    ++m_connectionCount;
    QSslConfiguration configuration = socket->sslConfiguration();
    configuration.setLocalCertificateChain(m_chain.certificates());
    configuration.setPrivateKey(m_chain.privateKey());
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket->setSslConfiguration(configuration);

    connect(socket, &QSslSocket::encrypted, this, [this, socket]() {
        ++m_encryptedCount;
        m_current = socket;
        m_inBuffer.clear();
    });
    connect(socket, &QSslSocket::readyRead, this, [this, socket]() {
        const QByteArray bytes = socket->readAll();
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
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
}

bool ControlPeer::sendFrame(const QByteArray& payload)
{
    return sendRaw(DataFrame(payload).toByteArray());
}

bool ControlPeer::sendRaw(const QByteArray& bytes)
{
    if (m_current == nullptr)
        return false;
    m_current->write(bytes);
    m_current->flush();
    return true;
}

void ControlPeer::closeConnection()
{
    if (m_current != nullptr)
        m_current->disconnectFromHost();
}
