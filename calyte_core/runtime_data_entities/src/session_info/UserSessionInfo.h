#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What a client may learn about one live session of a user: a hash of the session id (never
// the id itself), when it was created, the client's IPv4 address and the kind of client.
class UserSessionInfo
{
public:
    // The null value.
    UserSessionInfo() = default;
    // clientIpV4Address: most significant byte first in dotted form; clientType: a ClientType value.
    UserSessionInfo(const QByteArray& userSessionIdHash, long long userSessionCreatedUtcInMillis,
                    unsigned int clientIpV4Address, signed char clientType);

    bool isNull() const { return m_isNull; }
    const QByteArray& userSessionIdHash() const { return m_userSessionIdHash; }
    qint64 userSessionCreatedUtcInMillis() const { return m_userSessionCreatedUtcInMillis; }
    quint32 clientIpV4Address() const { return m_clientIpV4Address; }
    qint8 clientType() const { return m_clientType; }

    QString toString() const;

private:
    bool m_isNull = true;
    QByteArray m_userSessionIdHash;
    qint64 m_userSessionCreatedUtcInMillis = 0;
    quint32 m_clientIpV4Address = 0;
    qint8 m_clientType = 0;
};
