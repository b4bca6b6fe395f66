#pragma once

#include "UserSessionSnapshotProperties.h"

#include <QByteArray>
#include <QtGlobal>

// The stored form of a logged-in session, kept so that it survives a restart. It holds the
// session id, so it has no text form; log it by sizes only.
class UserSessionSnapshot
{
public:
    // The null snapshot.
    UserSessionSnapshot() = default;
    UserSessionSnapshot(const QByteArray& userSessionId, qint64 userId, const UserSessionSnapshotProperties& properties,
                        qint64 lastAccessedByClientUtcMillis);

    bool isNull() const { return m_isNull; }
    const QByteArray& userSessionId() const { return m_userSessionId; }
    qint64 userId() const { return m_userId; }
    const UserSessionSnapshotProperties& properties() const { return m_properties; }
    qint64 lastAccessedByClientUtcMillis() const { return m_lastAccessedByClientUtcMillis; }

private:
    bool m_isNull = true;
    QByteArray m_userSessionId;
    qint64 m_userId = 0;
    UserSessionSnapshotProperties m_properties;
    qint64 m_lastAccessedByClientUtcMillis = 0;
};
