#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QtGlobal>

namespace udp_datagram_processor_impl {

class UdpConnection;

// Owns the relay's connections, one per user session, each found by user, by session id and by
// session id hash; a connection stands in all three indexes or in none. Relay thread only.
class UdpConnectionPool : public QObject
{
    Q_OBJECT

public:
    explicit UdpConnectionPool(QObject* parent);
    ~UdpConnectionPool() override;

    // Null, with a critical log line, when the session has a connection already.
    UdpConnection* createUdpConnection(qint64 userId, const QByteArray& userSessionId,
                                       const QByteArray& userSessionIdHash);
    // False, with a critical log line, when the session has none.
    bool deleteUdpConnectionByUserSessionId(const QByteArray& userSessionId);

    // The most recently created first.
    QList<UdpConnection*> udpConnectionsByUserId(qint64 userId) const;
    UdpConnection* findUdpConnectionByUserSessionId(const QByteArray& userSessionId) const;
    UdpConnection* findUdpConnectionByUserSessionIdHash(const QByteArray& userSessionIdHash) const;

private:
    QMultiHash<qint64, UdpConnection*> m_udpConnectionsByUserId;
    QHash<QByteArray, UdpConnection*> m_udpConnectionsByUserSessionId;
    QHash<QByteArray, UdpConnection*> m_udpConnectionsByUserSessionIdHash;
};

}  // namespace udp_datagram_processor_impl
