#include "CalyteServer.h"

#include "CalyteServerHealthProbe.h"
#include "DirectoryServerSynchronizer.h"
#include "Engine.h"
#include "PushNotificationSender.h"
#include "SslCertificateManager.h"
#include "TcpListener.h"

#include <QDateTime>
#include <QDebug>
#include <QTcpSocket>

CalyteServer::CalyteServer(const CalyteServerConfig& config, Engine* engine, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_startTimeUtcMillis(QDateTime::currentMSecsSinceEpoch())
    , m_engine(engine)
{
    m_pushNotificationSender = PushNotificationSender::createImpl(m_engine, this);
    m_healthProbe = new CalyteServerHealthProbe(m_engine, m_config.attachmentsDir(), this);
    m_sslCertificateManager = new SslCertificateManager(m_config.sslArgs(), m_engine, this);
    new DirectoryServerSynchronizer(m_engine, this);

    connect(m_sslCertificateManager, &SslCertificateManager::changed, this, &CalyteServer::restartTcpUdpListeners);
    connect(m_sslCertificateManager, &SslCertificateManager::failed, this,
            [this] { emit exitRequested(CertificateFailureExitCode); });
}

CalyteServer::~CalyteServer() = default;

HostPort CalyteServer::currentlyListeningHostPort() const
{
    return m_tcpListener ? m_tcpListener->listeningHostPort() : HostPort();
}

void CalyteServer::restartTcpUdpListeners()
{
    HostPort hostPort = m_config.listenHostPort();
    if (m_tcpListener) {
        if (m_tcpListener->isListening())
            hostPort = m_tcpListener->listeningHostPort();
        delete m_tcpListener;
        m_tcpListener = nullptr;
    }
    m_tcpListener = new TcpListener(hostPort, m_sslCertificateManager->sslCertificateChain(), this);
    if (!m_tcpListener->isListening()) {
        emit exitRequested(ListenFailureExitCode);
        return;
    }
    connect(m_tcpListener, &TcpListener::newDataFrameConnection, this, &CalyteServer::onNewDataFrameConnection);
    connect(m_tcpListener, &TcpListener::newHttpConnection, this, &CalyteServer::newHttpConnection);
    connect(m_tcpListener, &TcpListener::newWebSocketConnection, this, &CalyteServer::newWebSocketConnection);
}

// Stand-in until client connections are built: the connection is logged and closed.
void CalyteServer::onNewDataFrameConnection(QTcpSocket* socket)
{
    qInfo() << "Framed connection closed, client connections are not served yet; peer:"
            << socket->peerAddress().toString();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}
