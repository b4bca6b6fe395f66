#pragma once

#include "NetworkMessage.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSharedPointer>
#include <QUdpSocket>
#include <memory>

namespace test_support {

// A client of the UDP media relay for the tests: one session's id and key, a socket on a
// loopback address, datagrams sealed and opened with AesCrypt in the relay's formats. Every
// wait has a time-out. Lives in the thread that creates it.
class UdpTestClient
{
public:
    static constexpr int DefaultTimeoutMs = 5000;

    // A datagram of the relay, opened with the client's key at its arrival.
    struct Received
    {
        QHostAddress senderAddress;
        quint16 senderPort = 0;
        // False when the payload did not open as a sealed [session id, message] list.
        bool isOpened = false;
        QByteArray userSessionId;
        QByteArray serializedMessage;
        // Null when the message bytes did not decode.
        QSharedPointer<client_server_protocol::NetworkMessage> message;
    };

    // A fresh random session id; key empty until set.
    explicit UdpTestClient(const QHostAddress& localAddress = QHostAddress(QHostAddress::LocalHost));
    UdpTestClient(const QByteArray& userSessionId, const QByteArray& udpCryptKey,
                  const QHostAddress& localAddress = QHostAddress(QHostAddress::LocalHost));
    UdpTestClient(const UdpTestClient&) = delete;
    UdpTestClient& operator=(const UdpTestClient&) = delete;

    const QByteArray& userSessionId() const { return m_userSessionId; }
    QByteArray userSessionIdHash() const;
    const QByteArray& udpCryptKey() const { return m_udpCryptKey; }
    void setUdpCryptKey(const QByteArray& udpCryptKey) { m_udpCryptKey = udpCryptKey; }
    // Where the relay is; send() goes there.
    void setRelay(const QHostAddress& address, quint16 port);
    // Closes the socket and opens a new one on another port of the same address.
    bool rebind();
    quint16 localPort() const { return m_socket->localPort(); }

    // The client's datagram: ArgList [hash, IV + AES-256-CTR of ArgList [session id, message
    // bytes, innerExtras...], outerExtras...]. Element by element, so that tests can break one.
    static QByteArray seal(const QByteArray& userSessionIdHash, const QByteArray& userSessionId,
                           const QByteArray& udpCryptKey, const QByteArray& serializedMessage,
                           const QList<QByteArray>& outerExtras = {}, const QList<QByteArray>& innerExtras = {});
    // The relay's datagram: IV + AES-256-CTR of ArgList [session id, message bytes].
    static Received open(const QByteArray& payload, const QByteArray& udpCryptKey);

    // The message sealed with this client's id and key.
    void send(const client_server_protocol::NetworkMessage& message);
    void sendRaw(const QByteArray& payload);

    // The next datagram; false after the time-out.
    bool waitForDatagram(Received* received, int timeoutMs = DefaultTimeoutMs);
    // Sends a UdpPingRequest and gathers what arrives until its response: the datagrams received
    // before it (the relay handles datagrams in order, so what a message sent earlier caused is
    // there). False when the response does not come in time.
    bool pingAndCollect(QList<Received>* before, int timeoutMs = DefaultTimeoutMs);
    // Pings until one is answered: the relay has then applied what it was told before and knows
    // the client's address. False when none is answered within the time-out.
    bool pingUntilAnswered(int timeoutMs = DefaultTimeoutMs);

private:
    QByteArray m_userSessionId;
    QByteArray m_udpCryptKey;
    QHostAddress m_localAddress;
    QHostAddress m_relayAddress;
    quint16 m_relayPort = 0;
    std::unique_ptr<QUdpSocket> m_socket;
    int m_nextPingId = 1000;
};

// A UDP port held with address sharing, as the relay binds its port: the relay can take it over,
// and no other socket is given it meanwhile. Released once the relay has bound it, so that the
// relay alone receives the datagrams.
class SharedUdpPort
{
public:
    explicit SharedUdpPort(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));

    // 0 when no port could be bound.
    quint16 port() const { return m_socket.localPort(); }
    void release() { m_socket.close(); }

private:
    QUdpSocket m_socket;
};

}  // namespace test_support
