#include "LDAPSocket.h"

#include "NetworkToStringHelper.h"

#include <QDebug>
#include <QTimer>

namespace ldap_impl {

LDAPSocket::LDAPSocket(QObject* parent)
    : QSslSocket(parent)
    , m_serviceTimer(new QTimer(this))
{
    m_serviceTimer->setSingleShot(true);
    m_serviceTimer->setInterval(DefaultServiceTimeoutMs);
    connect(m_serviceTimer, &QTimer::timeout, this, &LDAPSocket::onServiceTimerTimeout);
    connect(this, &QSslSocket::connected, this, &LDAPSocket::onConnected);
    connect(this, &QSslSocket::encrypted, this, &LDAPSocket::onEncrypted);
    connect(this, &QSslSocket::errorOccurred, this, &LDAPSocket::onError);
    connect(this, qOverload<const QList<QSslError>&>(&QSslSocket::sslErrors), this, &LDAPSocket::onSSLErrors);
    connect(this, &QSslSocket::stateChanged, this, &LDAPSocket::onStateChanged);
}

LDAPSocket::~LDAPSocket()
{
    // The base destructor closes the connection and signals it; this part is gone by then.
    disconnect(this, nullptr, this, nullptr);
}

void LDAPSocket::setServiceTimeout(int milliseconds)
{
    m_serviceTimer->setInterval(milliseconds);
}

void LDAPSocket::connectToHost(const QString& hostName, quint16 port, OpenMode openMode,
                               NetworkLayerProtocol protocol)
{
    m_peerText = hostName + QLatin1Char(':') + QString::number(port);
    QSslSocket::connectToHost(hostName, port, openMode, protocol);
}

void LDAPSocket::onStateChanged(QAbstractSocket::SocketState state)
{
    switch (state) {
    case HostLookupState:
    case ConnectingState:
        if (!m_serviceTimer->isActive())
            m_serviceTimer->start();
        return;
    case ConnectedState:
        // Stopped by onConnected, once the socket knows whether a TLS handshake follows.
        return;
    default:
        m_serviceTimer->stop();
        return;
    }
}

void LDAPSocket::onServiceTimerTimeout()
{
    setErrorString(QStringLiteral("The socket operation timed out."));
    emit errorOccurred(SocketTimeoutError);
}

void LDAPSocket::onConnected()
{
    // A TLS connection is ready only after its handshake, which the watchdog covers too: a peer
    // that accepts TCP and then stays silent would otherwise hold the connection for ever.
    if (mode() == UnencryptedMode)
        m_serviceTimer->stop();
    qInfo().noquote() << "Connected to: " + m_peerText;
}

void LDAPSocket::onEncrypted()
{
    m_serviceTimer->stop();
    qInfo().noquote() << "Encrypted connection: " + m_peerText;
}

void LDAPSocket::onError(QAbstractSocket::SocketError error)
{
    Q_UNUSED(error)
    m_serviceTimer->stop();
    qCritical().noquote() << "Error " + errorString() + ", connection: " + m_peerText;
}

void LDAPSocket::onSSLErrors(const QList<QSslError>& errors)
{
    // Not ignored: the handshake fails and errorOccurred follows.
    qWarning().noquote() << "TLS errors: " + NetworkToStringHelper::toString(errors) + ", connection: " + m_peerText;
}


}  // namespace ldap_impl
