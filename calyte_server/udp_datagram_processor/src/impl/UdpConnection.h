#pragma once

#include "AesCrypt.h"
#include "UserIntercomSummary.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QtGlobal>

namespace udp_datagram_processor_impl {

// What the relay keeps of one user session: its key, intercom summary and echo flag as the main
// thread last told them, the address its authenticated datagrams come from, and its voice stream
// identifiers. Relay thread only.
class UdpConnection
{
public:
    // No key, no address, a summary of the user with empty room sets and echo off: the session
    // neither sends nor receives until the main thread's updates arrive.
    UdpConnection(qint64 userId, const QByteArray& userSessionId, const QByteArray& userSessionIdHash);
    Q_DISABLE_COPY_MOVE(UdpConnection)

    qint64 userId() const { return m_userId; }
    const QByteArray& userSessionId() const { return m_userSessionId; }
    const QByteArray& userSessionIdHash() const { return m_userSessionIdHash; }
    const QMap<qint64, qint32>& ssrcsByRoomId() const { return m_ssrcByRoomId; }
    const UserIntercomSummary& userIntercomSummary() const { return m_userIntercomSummary; }
    void setUserIntercomSummary(const UserIntercomSummary& summary) { m_userIntercomSummary = summary; }
    bool isVoiceEchoEnabled() const { return m_isVoiceEchoEnabled; }
    void setIsVoiceEchoEnabled(bool isVoiceEchoEnabled) { m_isVoiceEchoEnabled = isVoiceEchoEnabled; }
    const QHostAddress& clientAddress() const { return m_clientAddress; }
    quint16 clientPort() const { return m_clientPort; }
    void setClientAddress(const QHostAddress& address, quint16 port);
    const QByteArray& udpCryptKey() const { return m_udpCryptKey; }
    void setUdpCryptKey(const QByteArray& udpCryptKey) { m_udpCryptKey = udpCryptKey; }

    // A fresh IV and the ciphertext under the current key; empty, with the cipher's log line,
    // while there is no valid key.
    QByteArray encryptData(const QByteArray& plain);
    // Empty, with the cipher's log line, when the key or the input is unusable.
    QByteArray decryptData(const QByteArray& sealed);

    // The session's stream identifier for the room (-1: its intercom rooms as a whole), taken
    // from GlobalSsrc on first use.
    qint32 ssrcByRoomId(qint64 roomId);

private:
    const qint64 m_userId;
    const QByteArray m_userSessionId;
    const QByteArray m_userSessionIdHash;
    QMap<qint64, qint32> m_ssrcByRoomId;
    UserIntercomSummary m_userIntercomSummary;
    bool m_isVoiceEchoEnabled = false;
    QHostAddress m_clientAddress;
    quint16 m_clientPort = 0;
    QByteArray m_udpCryptKey;
    AesCrypt m_aesCrypt;
};

}  // namespace udp_datagram_processor_impl
