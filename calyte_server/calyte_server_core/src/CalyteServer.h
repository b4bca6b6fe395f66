#pragma once

#include "CalyteServerConfig.h"
#include "HostPort.h"
#include "NetworkMessage.h"

#include <QObject>
#include <QtGlobal>
#include <functional>
#include <memory>

class CalyteServerHealthProbe;
class Engine;
class KnownLoginSources;
class EngineEventRouter;
class PasswordCheckThrottle;
class IntercomSummaryManager;
class PresenceStatusManager;
class PushNotificationSender;
class QTcpSocket;
class QTimer;
class RecipientIndex;
class SslCertificateManager;
class TcpConnection;
class TcpConnectionPool;
class TcpListener;
class UdpDatagramProcessor;
class UserSession;
class UserSessionPool;
class WorkerThreadSocketReceiver;

// The object through which the parts of the running server reach each other. Its constructor
// creates them in a fixed order, which is also the order in which those listening to the engine
// themselves hear its events and, as QObject children, are deleted; whatever tells anybody about
// an event hears it through the EngineEventRouter, in the router's order. The constructor does
// not listen. Main thread only.
class CalyteServer : public QObject
{
    Q_OBJECT

public:
    // Process exit statuses the server asks for through exitRequested().
    static constexpr int CertificateFailureExitCode = 1;
    static constexpr int ListenFailureExitCode = 255;

    CalyteServer(const CalyteServerConfig& config, Engine* engine, QObject* parent);
    ~CalyteServer() override;

    const CalyteServerConfig& config() const { return m_config; }
    qint64 startTimeUtcMillis() const { return m_startTimeUtcMillis; }
    Engine* engine() const { return m_engine; }
    TcpConnectionPool* tcpConnectionPool() const { return m_tcpConnectionPool; }
    UserSessionPool* userSessionPool() const { return m_userSessionPool; }
    // Every session's connections by user, for the fan-outs.
    RecipientIndex* recipientIndex() const { return m_recipientIndex; }
    // The one listener of the engine through which the native clients, the push sender and the
    // browsers' streams hear of its events.
    EngineEventRouter* engineEventRouter() const { return m_engineEventRouter; }
    PresenceStatusManager* presenceStatusManager() const { return m_presenceStatusManager; }
    IntercomSummaryManager* intercomSummaryManager() const { return m_intercomSummaryManager; }
    UdpDatagramProcessor* udpDatagramProcessor() const { return m_udpDatagramProcessor; }
    PushNotificationSender* pushNotificationSender() const { return m_pushNotificationSender; }
    CalyteServerHealthProbe* healthProbe() const { return m_healthProbe; }
    SslCertificateManager* sslCertificateManager() const { return m_sslCertificateManager; }
    // Every password check of a login, native or Web API, goes through it.
    PasswordCheckThrottle* passwordCheckThrottle() const { return m_passwordCheckThrottle; }
    // The accounts that gave their right password from a source address within the last 30 days:
    // their checks from there go first. Read at the start, saved a minute after a change and at
    // the end.
    bool isKnownLoginSource(const QString& account, const QString& source) const;
    void addKnownLoginSource(const QString& account, const QString& source);

    // Where the listener is bound; null while there is none or it could not bind.
    HostPort currentlyListeningHostPort() const;

public slots:
    // (Re)creates the listener with the certificate chain in force, on the address the previous
    // listener was bound to (so a chosen port stays), else on the configured one. Connections
    // already handed on stay up. A failure to bind asks for the exit with ListenFailureExitCode.
    // Then the UDP relay is bound anew to the same host and the port the listener took; when it
    // cannot be, the relay asks for the exit with status 1.
    void restartTcpUdpListeners();

public:
    // A WebSocket connection goes to this in its socket thread, which it takes over, instead of
    // the signal below; empty restores the signal.
    void setWebSocketHandover(std::function<void(QTcpSocket*)> handover);

signals:
    // Every decoded message of every native connection, valid during the emission only.
    void networkMessage(const client_server_protocol::NetworkMessage& message, TcpConnection* connection);
    // A socket on which HTTP or a WebSocket upgrade was detected, already decrypted when it came
    // over TLS; the receiver takes it over.
    void newHttpConnection(QTcpSocket* tcpSocket);
    void newWebSocketConnection(QTcpSocket* tcpSocket);
    // The server cannot go on; the application ends the process with this status through its
    // event loop, so that what the start and the turn wrote is kept.
    void exitRequested(int exitCode);

private slots:
    void onNetworkMessage(const client_server_protocol::NetworkMessage& message, TcpConnection* connection);
    // The new key goes to the session's most recently bound connection only.
    void onUserSessionUdpCryptKeyChanged(UserSession* session);

private:
    const CalyteServerConfig m_config;
    const qint64 m_startTimeUtcMillis;
    Engine* const m_engine;
    TcpConnectionPool* m_tcpConnectionPool = nullptr;
    UserSessionPool* m_userSessionPool = nullptr;
    RecipientIndex* m_recipientIndex = nullptr;
    EngineEventRouter* m_engineEventRouter = nullptr;
    PresenceStatusManager* m_presenceStatusManager = nullptr;
    IntercomSummaryManager* m_intercomSummaryManager = nullptr;
    UdpDatagramProcessor* m_udpDatagramProcessor = nullptr;
    TcpListener* m_tcpListener = nullptr;
    WorkerThreadSocketReceiver* m_httpSocketReceiver = nullptr;
    std::function<void(QTcpSocket*)> m_webSocketHandover;
    PushNotificationSender* m_pushNotificationSender = nullptr;
    CalyteServerHealthProbe* m_healthProbe = nullptr;
    SslCertificateManager* m_sslCertificateManager = nullptr;
    PasswordCheckThrottle* m_passwordCheckThrottle = nullptr;
    const std::unique_ptr<KnownLoginSources> m_knownLoginSources;
    QTimer* m_knownLoginSourcesSaveTimer = nullptr;
    bool m_areKnownLoginSourcesChanged = false;
};
