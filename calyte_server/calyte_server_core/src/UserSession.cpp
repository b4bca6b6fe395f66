/*
 * Holds the state of one user session and signals its changes so that others can follow them. The
 * setters stay silent when the value is the same, except setUserPushNotificationOptions(), which
 * signals each time. When the last connection goes, the intercom summary and diagnostic settings
 * are reset, and only a mobile client with a device token keeps its session. Timers create the UDP
 * key after construction and then replace it at the configured interval. The destructor announces
 * the end first and closes the remaining connections afterwards.
 */
#include "UserSession.h"

#include "AesCrypt.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "NetworkMessage.h"
#include "RemoteControlAccessKeeper.h"
#include "ServerPropertyEngine.h"
#include "SvcVideoQualityManager.h"
#include "TcpConnectionPool.h"
#include "UserEngine.h"
#include "UserSessionExpirer.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

namespace {

// Carries the user's id and nothing else. It is both the start value and the state without a
// connection, so comparing with it shows whether there is anything to reset.
UserIntercomSummary emptyIntercomSummary(qint64 userId)
{
    return UserIntercomSummary(userId, {}, {}, {}, {});
}

}  // namespace

UserSession::UserSession(qint64 userId, const QByteArray& userSessionId, const ClientType& clientType,
                         const QString& clientDeviceToken, const QString& voIpDeviceToken,
                         const QByteArray& pushNotificationEncryptionKey, bool isClientSignedByProductionCertificate,
                         CalyteServer* server, QObject* parent)
    : QObject(parent)
    , m_userId(userId)
    , m_userSessionId(userSessionId)
    , m_userSessionIdHash(client_server_protocol::NetworkMessage::userSessionIdHash(userSessionId))
    , m_createdUtcMillis(QDateTime::currentMSecsSinceEpoch())
    , m_clientType(clientType)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
    , m_server(server)
{
    m_expirer = new UserSessionExpirer(this);
    m_svcVideoQualityManager = new SvcVideoQualityManager(this);
    // The keeper stores a reference to the id, so it must get the member and not the constructor's
    // argument, which may be gone after this call.
    m_remoteControlAccessKeeper = new RemoteControlAccessKeeper(m_server, m_userSessionId);
    m_userIntercomSummary = emptyIntercomSummary(m_userId);
    m_clientDeviceToken = clientDeviceToken;
    // On Android one token serves both purposes and the separate argument is ignored: a client
    // that gives "A" and "B" starts with "A" in both fields.
    m_voIpDeviceToken = m_clientType == ClientType::Android ? clientDeviceToken : voIpDeviceToken;
    m_pushNotificationEncryptionKey = pushNotificationEncryptionKey;
    // On the next pass, once the pool has indexed and wired the session.
    QTimer::singleShot(0, this, &UserSession::regenerateUdpCryptKey);
    qDebug().noquote() << QStringLiteral("UserSession created (userId: %1)").arg(m_userId);
}

UserSession::~UserSession()
{
    // Sent first, while the session's members, keeper and connections still exist, because the
    // receivers get the pointer and read from it.
    emit isAboutToBeDestroyed(this);
    // The keeper has no QObject parent to delete it, and it refers to m_userSessionId, so it has
    // to go while the members still exist.
    delete m_remoteControlAccessKeeper;
    m_remoteControlAccessKeeper = nullptr;
    // Ending a session closes its connections; their destruction no longer finds the session.
    const TcpConnectionList connections =
        m_server->tcpConnectionPool()->connectionsByUserSessionId(m_userSessionId);
    // The loop walks a local list, so a connection that leaves the pool as it is deleted does not
    // disturb it.
    for (TcpConnection* connection : connections)
        delete connection;
    const User user = m_server->engine()->userEngine()->findUserByUserId(m_userId);
    // One piece, so that the line costs one allocation while a wave of sessions ends.
    qDebug().noquote() << QStringLiteral("UserSession destroyed for user \"%1\" (%2)")
                              .arg(user.userName(), m_clientType.name());
}

const QString& UserSession::voIpDeviceToken() const
{
    return m_clientType == ClientType::Android ? m_clientDeviceToken : m_voIpDeviceToken;
}

void UserSession::setUserSessionDiagnosticSettings(const UserSessionDiagnosticSettings& settings)
{
    if (settings == m_diagnosticSettings)
        return;
    m_diagnosticSettings = settings;
    emit userSessionDiagnosticSettingsChanged(this);
}

void UserSession::setIdleState(bool idleState)
{
    if (idleState == m_idleState)
        return;
    m_idleState = idleState;
    emit idleStateChanged();
}

void UserSession::setUserIntercomSummary(const UserIntercomSummary& summary)
{
    if (summary == m_userIntercomSummary)
        return;
    m_userIntercomSummary = summary;
    emit userIntercomSummaryChanged();
}

void UserSession::setClientDeviceToken(const QString& clientDeviceToken)
{
    if (clientDeviceToken == m_clientDeviceToken)
        return;
    m_clientDeviceToken = clientDeviceToken;
    // Both fields are set before the first signal, so a slot of either signal sees the new token
    // in both. An Android change from "A" to "B" emits the VoIP signal and then the client one;
    // other clients emit only the second.
    if (m_clientType == ClientType::Android && m_voIpDeviceToken != clientDeviceToken) {
        m_voIpDeviceToken = clientDeviceToken;
        emit voIpDeviceTokenChanged(this);
    }
    emit clientDeviceTokenChanged(this);
}

void UserSession::setVoIpDeviceToken(const QString& voIpDeviceToken)
{
    if (voIpDeviceToken == m_voIpDeviceToken)
        return;
    m_voIpDeviceToken = voIpDeviceToken;
    emit voIpDeviceTokenChanged(this);
}

void UserSession::setPushNotificationEncryptionKey(const QByteArray& key)
{
    if (key == m_pushNotificationEncryptionKey)
        return;
    m_pushNotificationEncryptionKey = key;
    emit pushNotificationEncryptionKeyChanged(this);
}

void UserSession::setUserPushNotificationOptions(const UserPushNotificationOptions& options)
{
    m_userPushNotificationOptions = options;
    emit userPushNotificationOptionsChanged(this);
}

PushDeliveryContext UserSession::pushDeliveryContext() const
{
    // Built from the current fields at each call, so a token or key that has changed is used from
    // the next push on.
    return PushDeliveryContext(m_server->engine()->serverPropertyEngine()->serverId(), m_userId, m_clientType,
                               m_clientDeviceToken, m_voIpDeviceToken, m_isClientSignedByProductionCertificate,
                               m_pushNotificationEncryptionKey);
}

void UserSession::onLastTcpConnectionForThisSessionIsAboutToBeDestroyed()
{
    // Intercom and diagnostic state belong to a connected client. A session that stays must not
    // show them while nobody is connected, and a signal goes out only for the part that really
    // differed.
    const UserIntercomSummary emptySummary = emptyIntercomSummary(m_userId);
    if (emptySummary != m_userIntercomSummary) {
        m_userIntercomSummary = emptySummary;
        emit userIntercomSummaryChanged();
    }
    const UserSessionDiagnosticSettings defaultSettings;
    if (defaultSettings != m_diagnosticSettings) {
        m_diagnosticSettings = defaultSettings;
        emit userSessionDiagnosticSettingsChanged(this);
    }
    // A mobile client with a token is still reached by pushes and may bind again later.
    if (m_clientType.isMobile() && !m_clientDeviceToken.isEmpty()) {
        // The session stays as it is apart from these statistics. A client that is not mobile, or
        // has no token, goes on to the deletion below.
        m_pingStats.clear();
        return;
    }
    qDebug().noquote() << QStringLiteral("The %1 client UserSession will be deleted because the last TcpConnection "
                                         "with the client was destroyed.")
                              .arg(m_clientType.name());
    // Deferred because this call comes while a connection is ending, and the session's destructor
    // itself deletes the connections it finds.
    deleteLater();
}

// Each run makes a key and starts the timer for the next one, so the rotation keeps itself going
// once the constructor's timer has fired.
void UserSession::regenerateUdpCryptKey()
{
    m_udpCryptKey = AesCrypt::generateCryptKey();
    // The interval is narrowed to int, so the configured value has to stay within 2147483647 ms,
    // about 24.8 days.
    GreenTimer::singleShot(int(m_server->config().intervals().udpCryptKeyRotationMillis), this,
                           &UserSession::regenerateUdpCryptKey);
    // Comes after the new key is stored, because the signal carries only the session and a
    // receiver reads the key from it.
    emit udpCryptKeyChanged(this);
}
