/*
 * Builds the parts of the server, wires their signals together and owns the listeners. Opening
 * ports is left to restartTcpUdpListeners, which also runs whenever the certificate manager
 * reports a change. The TCP listener passes each connection on by its detected protocol: data
 * frames to the connection pool, HTTP to the socket receiver, WebSocket to a handover set from
 * outside. Messages from the pool are emitted again as the server's own signal. A certificate or
 * listen failure does not end the process here but is raised as exitRequested with its exit code.
 */
#include "CalyteServer.h"

#include "CalyteServerHealthProbe.h"
#include "CanUsersChangePasswordChangeWatcher.h"
#include "DirectoryServerSynchronizer.h"
#include "Engine.h"
#include "EngineEventRouter.h"
#include "IntercomSummaryManager.h"
#include "KnownLoginSources.h"
#include "NativeClientFanOut.h"
#include "PasswordCheckThrottle.h"
#include "PresenceStatusManager.h"
#include "PushNotificationSender.h"
#include "RecipientIndex.h"
#include "SslCertificateManager.h"
#include "TcpConnectionPool.h"
#include "TcpListener.h"
#include "TextMessagePushHandOver.h"
#include "UdpCryptKeyChangedEvent.h"
#include "UdpDatagramProcessor.h"
#include "UdpDatagramProcessorHandler.h"
#include "UserChangeReactions.h"
#include "UserSession.h"
#include "UserSessionInfoWatcher.h"
#include "UserSessionPool.h"
#include "UserSessionPreserver.h"
#include "UsersIntercomPermissionsChangeWatcher.h"
#include "WorkerThreadSocketReceiver.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QTimer>
#include <limits>

namespace {

// A crash loses at most this much of the known login sources' news.
constexpr int KnownLoginSourcesSaveDelayMs = 60 * 1000;

}  // namespace

CalyteServer::CalyteServer(const CalyteServerConfig& config, Engine* engine, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_startTimeUtcMillis(QDateTime::currentMSecsSinceEpoch())
    , m_engine(engine)
    , m_knownLoginSources(std::make_unique<KnownLoginSources>())
{
    // Zero or a negative interval selects the default timeout. A larger value than an int can hold
    // is capped, so 3,000,000,000 ms becomes 2,147,483,647 instead of wrapping to a negative
    // number.
    const qint64 readTimeoutMillis = m_config.intervals().nativeReadTimeoutMillis;
    m_tcpConnectionPool = new TcpConnectionPool(this, readTimeoutMillis > 0
                                                          ? int(qMin<qint64>(readTimeoutMillis, std::numeric_limits<int>::max()))
                                                          : TcpConnection::DefaultReadTimeoutMillis);
    m_userSessionPool = new UserSessionPool(this);
    m_recipientIndex = new RecipientIndex(this);
    m_presenceStatusManager = new PresenceStatusManager(this);
    m_intercomSummaryManager = new IntercomSummaryManager(this);
    m_pushNotificationSender = PushNotificationSender::createImpl(m_engine, this);
    m_healthProbe = new CalyteServerHealthProbe(m_engine, m_config.attachmentsDir(), this);
    m_sslCertificateManager = new SslCertificateManager(m_config.sslArgs(), m_engine, this);
    m_passwordCheckThrottle = new PasswordCheckThrottle(this);
    // An empty path keeps the known login sources in memory only: nothing is loaded here, and
    // addKnownLoginSource neither starts the timer nor marks anything for saving.
    if (!m_config.knownLoginSourcesFilePath().isEmpty())
        m_knownLoginSources->load(m_config.knownLoginSourcesFilePath());
    // Single-shot, so one file write gathers the changes made during the delay, and nothing is
    // written while no source changes.
    m_knownLoginSourcesSaveTimer = new QTimer(this);
    m_knownLoginSourcesSaveTimer->setSingleShot(true);
    connect(m_knownLoginSourcesSaveTimer, &QTimer::timeout, this, [this] {
        m_knownLoginSources->saveInBackground(m_config.knownLoginSourcesFilePath());
    });
    // Queued signals carry messages between the socket worker threads and the main thread.
    if (!QMetaType::fromType<QSharedPointer<client_server_protocol::NetworkMessage>>().isRegistered())
        qRegisterMetaType<QSharedPointer<client_server_protocol::NetworkMessage>>();
    new UserSessionInfoWatcher(this);
    new UserSessionPreserver(this);
    m_engineEventRouter = new EngineEventRouter(this);
    // These take their slots of the router: the order they are made in does not count.
    new UserChangeReactions(this);
    new NativeClientFanOut(this);
    new TextMessagePushHandOver(this);
    new UsersIntercomPermissionsChangeWatcher(this);
    new CanUsersChangePasswordChangeWatcher(this);
    m_udpDatagramProcessor = new UdpDatagramProcessor(this);
    m_httpSocketReceiver = new WorkerThreadSocketReceiver(this);
    connect(m_httpSocketReceiver, &WorkerThreadSocketReceiver::socketReady, this, &CalyteServer::newHttpConnection);
    new UdpDatagramProcessorHandler(m_udpDatagramProcessor, this);
    new DirectoryServerSynchronizer(m_engine, this);

    connect(m_tcpConnectionPool, &TcpConnectionPool::networkMessage, this, &CalyteServer::onNetworkMessage);
    connect(m_userSessionPool, &UserSessionPool::userSessionUdpCryptKeyChanged, this,
            &CalyteServer::onUserSessionUdpCryptKeyChanged);

    // The listener gets its certificate chain when it is constructed, so a changed certificate
    // needs a new listener.
    connect(m_sslCertificateManager, &SslCertificateManager::changed, this, &CalyteServer::restartTcpUdpListeners);
    connect(m_sslCertificateManager, &SslCertificateManager::failed, this,
            [this] { emit exitRequested(CertificateFailureExitCode); });
    connect(m_udpDatagramProcessor, &UdpDatagramProcessor::exitRequested, this, &CalyteServer::exitRequested);
}

CalyteServer::~CalyteServer()
{
    // Also when a save on the pool is still to run: this one is the last.
    if (m_areKnownLoginSourcesChanged)
        m_knownLoginSources->save(m_config.knownLoginSourcesFilePath());
    // Every session ends while its connections still exist.
    delete m_userSessionPool;
    // Cleared because deleting the connection pool comes next, and code reached from there must
    // not find a dangling session pool.
    m_userSessionPool = nullptr;
    delete m_tcpConnectionPool;
    m_tcpConnectionPool = nullptr;
}

bool CalyteServer::isKnownLoginSource(const QString& account, const QString& source) const
{
    return m_knownLoginSources->contains(account, source);
}

void CalyteServer::addKnownLoginSource(const QString& account, const QString& source)
{
    m_knownLoginSources->add(account, source);
    // Ends here when there is no news to save or no file to save it to.
    if (!m_knownLoginSources->isChanged() || m_config.knownLoginSourcesFilePath().isEmpty())
        return;
    // The timed save does not clear this flag, so the destructor writes once more at the end. It
    // is set only past the check for an empty path, which lets the destructor use the path
    // unchecked.
    m_areKnownLoginSourcesChanged = true;
    // A running timer is left alone. With a first change at 0 s and another at 50 s, both are
    // saved at 60 s; restarting it on each change could put the save off without end under steady
    // logins.
    if (!m_knownLoginSourcesSaveTimer->isActive())
        m_knownLoginSourcesSaveTimer->start(KnownLoginSourcesSaveDelayMs);
}

HostPort CalyteServer::currentlyListeningHostPort() const
{
    // Without a listener this is a null HostPort, which callers can test with isNull.
    return m_tcpListener ? m_tcpListener->listeningHostPort() : HostPort();
}

void CalyteServer::restartTcpUdpListeners()
{
    // A restart keeps the port that was really taken. If port 0 was configured and the system gave
    // 50123, the next listener asks for 50123 again, so clients find the server where it was. A
    // previous listener that failed to listen has no such port, and the configured one is used.
    HostPort hostPort = m_config.listenHostPort();
    if (m_tcpListener) {
        if (m_tcpListener->isListening())
            hostPort = m_tcpListener->listeningHostPort();
        // The old listener has to go before the new one is made, since both want the same port.
        delete m_tcpListener;
        m_tcpListener = nullptr;
    }
    m_tcpListener = new TcpListener(hostPort, m_sslCertificateManager->sslCertificateChain(), this);
    // The failed listener stays in place but takes no handovers, and UDP is not restarted. The
    // exit is only requested, so the code after the emit still has to return.
    if (!m_tcpListener->isListening()) {
        emit exitRequested(ListenFailureExitCode);
        return;
    }
    // Detection and TLS run in the socket worker threads; a native connection's worker is made there.
    m_tcpListener->setSocketThreads(TcpConnectionPool::socketThreadPicker());
    m_tcpListener->setHandover(TcpListener::Protocol::DataFrame, m_tcpConnectionPool->socketThreadHandover());
    connect(m_tcpListener, &TcpListener::newDataFrameConnection, m_tcpConnectionPool,
            &TcpConnectionPool::createConnection);
    // An HTTP connection stays in its socket thread; its stand-in comes here.
    m_tcpListener->setHandover(TcpListener::Protocol::Http, m_httpSocketReceiver->handover());
    // May still be empty here; setWebSocketHandover passes a later one to the running listener.
    m_tcpListener->setHandover(TcpListener::Protocol::WebSocket, m_webSocketHandover);
    connect(m_tcpListener, &TcpListener::newWebSocketConnection, this, &CalyteServer::newWebSocketConnection);
    // The port the listener really took, also when 0 was configured.
    m_udpDatagramProcessor->restartUdpListener(HostPort(hostPort.host(), m_tcpListener->serverPort()));
}

void CalyteServer::setWebSocketHandover(std::function<void(QTcpSocket*)> handover)
{
    // Kept as a member because every restart makes a new listener that needs it again. Setting it
    // on the current listener as well lets the call come before or after listening starts.
    m_webSocketHandover = std::move(handover);
    if (m_tcpListener != nullptr)
        m_tcpListener->setHandover(TcpListener::Protocol::WebSocket, m_webSocketHandover);
}

void CalyteServer::onNetworkMessage(const client_server_protocol::NetworkMessage& message, TcpConnection* connection)
{
    emit networkMessage(message, connection);
}

void CalyteServer::onUserSessionUdpCryptKeyChanged(UserSession* session)
{
    // Only the first connection of the session is told the new key. A session without a connection
    // at this moment gets no event from here.
    const TcpConnectionList connections = m_tcpConnectionPool->connectionsByUserSessionId(session->userSessionId());
    if (!connections.isEmpty())
        connections.first()->sendToClient(client_server_protocol::UdpCryptKeyChangedEvent(session->udpCryptKey()));
}
