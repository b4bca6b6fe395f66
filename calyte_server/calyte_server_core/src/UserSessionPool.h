#pragma once

#include "ClientType.h"
#include "FlatSet.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QtGlobal>
#include <map>

class CalyteServer;
class RemoteControlAccessKeeper;
class TcpConnection;
class UserSession;

// Holds every session of the running server, finds them by id, id hash, user, room membership
// and client type, and relays their signals, so that listeners connect once to the pool. The
// sessions are its QObject children; its deletion ends them without relaying anything.
// Main thread only.
class UserSessionPool : public QObject
{
    Q_OBJECT

public:
    explicit UserSessionPool(CalyteServer* server);
    ~UserSessionPool() override;

    // Never null. Indexed, wired and announced before it returns.
    UserSession* createUserSession(qint64 userId, const QByteArray& userSessionId, const ClientType& clientType,
                                   const QString& clientDeviceToken, const QString& voIpDeviceToken,
                                   const QByteArray& pushNotificationEncryptionKey,
                                   bool isClientSignedByProductionCertificate);

    int userSessionCount() const { return int(m_sessionsById.size()); }
    int userSessionCountOfUser(qint64 userId) const { return int(m_sessionsByUserId.count(userId)); }
    // No defined order.
    QList<UserSession*> allUserSessions() const;
    // The most recently added first.
    QList<UserSession*> userSessionsByUserId(qint64 userId) const;
    // The same sessions in the same order, handed to visit one by one without building a list.
    template <typename Visit>
    void forEachUserSessionOfUser(qint64 userId, Visit visit) const
    {
        for (auto it = m_sessionsByUserId.constFind(userId); it != m_sessionsByUserId.constEnd() && it.key() == userId;
             ++it)
            visit(it.value());
    }
    // By ascending user id, each user's sessions newest first.
    QList<UserSession*> userSessionsByUserIds(const FlatSet<qint64>& userIds) const;
    // By ascending room id and member id; a session of several rooms only at its first place.
    QList<UserSession*> userSessionsByRoomIds(const FlatSet<qint64>& roomIds) const;
    QList<UserSession*> userSessionsByClientType(const ClientType& clientType) const;
    UserSession* findUserSessionByUserSessionId(const QByteArray& userSessionId) const;
    UserSession* findUserSessionByUserSessionIdHash(const QByteArray& userSessionIdHash) const;

    // The remote-control keepers by the users they grant, so that a session's start reaches only
    // the keepers granting its user, in the order the keepers were made.
    quint64 nextRemoteControlAccessKeeperSequence() { return m_remoteControlAccessKeeperCount++; }
    void setRemoteControlGrant(RemoteControlAccessKeeper* keeper, qint64 userId, bool granted);

signals:
    void userSessionCreated(UserSession* session);
    // While the listeners run the session is still found everywhere.
    void userSessionIsAboutToBeDestroyed(UserSession* session);
    void userSessionIdleStateChanged(UserSession* session);
    void userSessionUserIntercomSummaryChanged(UserSession* session);
    void userSessionDiagnosticSettingsChanged(UserSession* session);
    void userSessionUdpCryptKeyChanged(UserSession* session);
    void userSessionClientDeviceTokenChanged(UserSession* session);
    void userSessionVoIpDeviceTokenChanged(UserSession* session);
    void userSessionPushNotificationEncryptionKeyChanged(UserSession* session);
    void userPushNotificationOptionsChanged(UserSession* session);
    // Before the session's own handling of the loss.
    void lastConnectionForUserSessionIsAboutToBeDestroyed(UserSession* session);

private slots:
    void onUserSessionIsAboutToBeDestroyed(UserSession* session);
    void onUserSessionIdleStateChanged();
    void onUserSessionUserIntercomSummaryChanged();
    void onConnectionIsAboutToBeDestroyed(TcpConnection* connection);

private:
    void addUserSession(UserSession* session);

    CalyteServer* const m_server;
    QHash<QByteArray, UserSession*> m_sessionsById;
    QHash<QByteArray, UserSession*> m_sessionsByIdHash;
    QMultiHash<qint64, UserSession*> m_sessionsByUserId;
    quint64 m_remoteControlAccessKeeperCount = 0;
    QHash<qint64, std::map<quint64, RemoteControlAccessKeeper*>> m_remoteControlGrantorsByUserId;
};
