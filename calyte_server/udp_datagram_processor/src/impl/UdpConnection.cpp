/*
 * Encrypts and decrypts with the key held at the moment of each call, so a new key applies from
 * the next call on, and numbers the session's voice streams by room.
 */
#include "UdpConnection.h"

#include "GlobalSsrc.h"

namespace udp_datagram_processor_impl {

UdpConnection::UdpConnection(qint64 userId, const QByteArray& userSessionId, const QByteArray& userSessionIdHash)
    : m_userId(userId)
    , m_userSessionId(userSessionId)
    , m_userSessionIdHash(userSessionIdHash)
    , m_userIntercomSummary(userId, {}, {}, {}, {})
{
    m_aesCrypt.setPaddingEnabled(false);
}

void UdpConnection::setClientAddress(const QHostAddress& address, quint16 port)
{
    m_clientAddress = address;
    m_clientPort = port;
}

QByteArray UdpConnection::encryptData(const QByteArray& plain)
{
    return m_aesCrypt.encrypt(plain, m_udpCryptKey);
}

QByteArray UdpConnection::decryptData(const QByteArray& sealed)
{
    return m_aesCrypt.decrypt(sealed, m_udpCryptKey);
}

qint32 UdpConnection::ssrcByRoomId(qint64 roomId)
{
    auto it = m_ssrcByRoomId.find(roomId);
    // Only a miss draws a number: if room 7 first gets 5, later calls return 5 and leave the
    // global counter alone.
    if (it == m_ssrcByRoomId.end())
        it = m_ssrcByRoomId.insert(roomId, GlobalSsrc::next());
    return it.value();
}

}  // namespace udp_datagram_processor_impl
