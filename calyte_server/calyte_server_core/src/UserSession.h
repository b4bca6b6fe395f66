#pragma once

#include "ClientType.h"
#include "PingStats.h"
#include "PushDeliveryContext.h"
#include "UserIntercomSummary.h"
#include "UserPushNotificationOptions.h"
#include "UserSessionDiagnosticSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

class CalyteServer;
class SvcVideoQualityManager;
class RemoteControlAccessKeeper;
class UserSessionExpirer;

// One logged-in client: which user and kind of client, its push tokens and key, its momentary
// state and the key of its UDP datagrams. It outlives single connections, which bind to it by
// its id. Made only by the UserSessionPool, its parent. Its id, id hash and UDP key are never
// logged. Main thread only.
class UserSession : public QObject
{
    Q_OBJECT

public:
    UserSession(qint64 userId, const QByteArray& userSessionId, const ClientType& clientType,
                const QString& clientDeviceToken, const QString& voIpDeviceToken,
                const QByteArray& pushNotificationEncryptionKey, bool isClientSignedByProductionCertificate,
                CalyteServer* server, QObject* parent);
    // Deletes every connection bound to the session at once.
    ~UserSession() override;

    qint64 userId() const { return m_userId; }
    const QByteArray& userSessionId() const { return m_userSessionId; }
    // The first 16 bytes of the id's SHA-1: the only form other clients see.
    const QByteArray& userSessionIdHash() const { return m_userSessionIdHash; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    const ClientType& clientType() const { return m_clientType; }
    bool isClientSignedByProductionCertificate() const { return m_isClientSignedByProductionCertificate; }
    CalyteServer* server() const { return m_server; }
    UserSessionExpirer* expirer() const { return m_expirer; }
    // The layers of the layered video relayed to this session.
    SvcVideoQualityManager* svcVideoQualityManager() const { return m_svcVideoQualityManager; }
    RemoteControlAccessKeeper* remoteControlAccessKeeper() const { return m_remoteControlAccessKeeper; }

    const UserSessionDiagnosticSettings& userSessionDiagnosticSettings() const { return m_diagnosticSettings; }
    bool idleState() const { return m_idleState; }
    const UserIntercomSummary& userIntercomSummary() const { return m_userIntercomSummary; }
    const PingStats& pingStats() const { return m_pingStats; }
    PingStats& pingStats() { return m_pingStats; }
    const QString& clientDeviceToken() const { return m_clientDeviceToken; }
    // An Android client has one token for both: its client device token.
    const QString& voIpDeviceToken() const;
    const QByteArray& pushNotificationEncryptionKey() const { return m_pushNotificationEncryptionKey; }
    const UserPushNotificationOptions& userPushNotificationOptions() const { return m_userPushNotificationOptions; }
    // 32 bytes; empty until the first pass of the event loop and after a failed generation.
    const QByteArray& udpCryptKey() const { return m_udpCryptKey; }

    // Each stores and signals only a change, except the push options, which always signal.
    void setUserSessionDiagnosticSettings(const UserSessionDiagnosticSettings& settings);
    void setIdleState(bool idleState);
    void setUserIntercomSummary(const UserIntercomSummary& summary);
    void setClientDeviceToken(const QString& clientDeviceToken);
    void setVoIpDeviceToken(const QString& voIpDeviceToken);
    void setPushNotificationEncryptionKey(const QByteArray& key);
    void setUserPushNotificationOptions(const UserPushNotificationOptions& options);

    // With the stored VoIP token field, not the Android substitution.
    PushDeliveryContext pushDeliveryContext() const;

    // Called by the pool when the last connection bound to the session is about to go.
    void onLastTcpConnectionForThisSessionIsAboutToBeDestroyed();

public slots:
    void regenerateUdpCryptKey();

signals:
    void isAboutToBeDestroyed(UserSession* session);
    void idleStateChanged();
    void userIntercomSummaryChanged();
    void userSessionDiagnosticSettingsChanged(UserSession* session);
    void udpCryptKeyChanged(UserSession* session);
    void clientDeviceTokenChanged(UserSession* session);
    void voIpDeviceTokenChanged(UserSession* session);
    void pushNotificationEncryptionKeyChanged(UserSession* session);
    void userPushNotificationOptionsChanged(UserSession* session);

private:
    const qint64 m_userId;
    const QByteArray m_userSessionId;
    const QByteArray m_userSessionIdHash;
    const qint64 m_createdUtcMillis;
    const ClientType m_clientType;
    const bool m_isClientSignedByProductionCertificate;
    CalyteServer* const m_server;
    UserSessionExpirer* m_expirer = nullptr;
    SvcVideoQualityManager* m_svcVideoQualityManager = nullptr;
    // Owned without a QObject parent; deleted before the connections go.
    RemoteControlAccessKeeper* m_remoteControlAccessKeeper = nullptr;
    UserSessionDiagnosticSettings m_diagnosticSettings;
    bool m_idleState = false;
    UserIntercomSummary m_userIntercomSummary;
    PingStats m_pingStats;
    QString m_clientDeviceToken;
    QString m_voIpDeviceToken;
    QByteArray m_pushNotificationEncryptionKey;
    UserPushNotificationOptions m_userPushNotificationOptions;
    QByteArray m_udpCryptKey;
};
