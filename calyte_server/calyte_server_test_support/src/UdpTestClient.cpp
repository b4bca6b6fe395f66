/*
 * Plays one client of the UDP relay: messages are wrapped in two nested lists, the inner one
 * encrypted, and sent from a local socket, while arriving datagrams are decrypted and decoded with
 * the same key. The relay's address must be set before anything is sent, and the key before
 * sealing or opening. Pings serve as markers: their answer tells a test which datagrams came
 * earlier, without a fixed sleep.
 */
#include "UdpTestClient.h"

#include "AesCrypt.h"
#include "ArgList.h"
#include "RandomUtil.h"
#include "TestUtil.h"
#include "UdpPingRequest.h"

#include <QNetworkDatagram>

using client_server_protocol::NetworkMessage;
using client_server_protocol::UdpPingRequest;
using client_server_protocol::UdpPingResponse;

namespace test_support {

UdpTestClient::UdpTestClient(const QHostAddress& localAddress)
    : UdpTestClient(RandomUtil::randomByteArray(32), QByteArray(), localAddress)
{
}

UdpTestClient::UdpTestClient(const QByteArray& userSessionId, const QByteArray& udpCryptKey,
                             const QHostAddress& localAddress)
    : m_userSessionId(userSessionId)
    , m_udpCryptKey(udpCryptKey)
    , m_localAddress(localAddress)
{
    rebind();
}

QByteArray UdpTestClient::userSessionIdHash() const
{
    return NetworkMessage::userSessionIdHash(m_userSessionId);
}

void UdpTestClient::setRelay(const QHostAddress& address, quint16 port)
{
    m_relayAddress = address;
    m_relayPort = port;
}

bool UdpTestClient::rebind()
{
    // The old socket stays open while the new one binds, so the system cannot hand out the same
    // port again. On the first call the previous port is 0, which no bound socket has. The new
    // socket replaces the old one even when its bind fails.
    const quint16 previousPort = m_socket ? m_socket->localPort() : 0;
    auto socket = std::make_unique<QUdpSocket>();
    const bool bound = socket->bind(m_localAddress, 0);
    m_socket = std::move(socket);
    return bound && m_socket->localPort() != previousPort;
}

QByteArray UdpTestClient::seal(const QByteArray& userSessionIdHash, const QByteArray& userSessionId,
                               const QByteArray& udpCryptKey, const QByteArray& serializedMessage,
                               const QList<QByteArray>& outerExtras, const QList<QByteArray>& innerExtras)
{
    ArgList inner;
    inner.appendByteArray(userSessionId);
    inner.appendByteArray(serializedMessage);
    for (const QByteArray& extra : innerExtras)
        inner.appendByteArray(extra);
    AesCrypt aesCrypt;
    ArgList outer;
    // The hash travels outside the encryption, ahead of the encrypted list that holds the session
    // id itself.
    outer.appendByteArray(userSessionIdHash);
    outer.appendByteArray(aesCrypt.encrypt(inner.data(), udpCryptKey));
    for (const QByteArray& extra : outerExtras)
        outer.appendByteArray(extra);
    return outer.data();
}

UdpTestClient::Received UdpTestClient::open(const QByteArray& payload, const QByteArray& udpCryptKey)
{
    Received received;
    AesCrypt aesCrypt;
    ArgList inner;
    // Exactly two elements are required; on failure isOpened stays false, though userSessionId may
    // already be filled.
    if (!ArgList::fromByteArray(aesCrypt.decrypt(payload, udpCryptKey), &inner) || inner.size() != 2
        || !inner.getByteArray(0, &received.userSessionId) || !inner.getByteArray(1, &received.serializedMessage))
        return received;
    // Opened means only that the list was well formed; the message can still be null, so callers
    // check both.
    received.isOpened = true;
    received.message.reset(NetworkMessage::createFromByteArray(received.serializedMessage));
    return received;
}

void UdpTestClient::send(const NetworkMessage& message)
{
    sendRaw(seal(userSessionIdHash(), m_userSessionId, m_udpCryptKey, message.toByteArray(false)));
}

void UdpTestClient::sendRaw(const QByteArray& payload)
{
    m_socket->writeDatagram(payload, m_relayAddress, m_relayPort);
}

bool UdpTestClient::waitForDatagram(Received* received, int timeoutMs)
{
    if (!waitFor([this] { return m_socket->hasPendingDatagrams(); }, timeoutMs))
        return false;
    // The sender's address and port are added after open, which returns a fresh Received without
    // them.
    const QNetworkDatagram datagram = m_socket->receiveDatagram();
    *received = open(datagram.data(), m_udpCryptKey);
    received->senderAddress = datagram.senderAddress();
    received->senderPort = quint16(datagram.senderPort());
    return true;
}

bool UdpTestClient::pingAndCollect(QList<Received>* before, int timeoutMs)
{
    const int pingId = m_nextPingId++;
    send(UdpPingRequest(pingId));
    Received received;
    // The time-out starts again for each datagram, so it limits the gap between two, not the whole
    // call.
    while (waitForDatagram(&received, timeoutMs)) {
        // The id must match too: when ping 1001 is pending, a late answer to 1000 goes into the
        // list and the wait goes on.
        if (received.message && received.message->type() == client_server_protocol::NetworkMessageType::UdpPingResponse
            && static_cast<const UdpPingResponse&>(*received.message).requestId() == pingId)
            return true;
        before->append(received);
    }
    return false;
}

bool UdpTestClient::pingUntilAnswered(int timeoutMs)
{
    return waitFor(
        [this] {
            // Each round sends a new ping and waits in steps of 100 ms, so a lost datagram costs
            // one round. What else arrives is thrown away, so call this before the traffic a test
            // wants to inspect.
            QList<Received> before;
            return pingAndCollect(&before, 100);
        },
        timeoutMs);
}

SharedUdpPort::SharedUdpPort(const QHostAddress& address)
{
    // Port 0 lets the system choose; ShareAddress lets another socket that also shares bind the
    // same port.
    m_socket.bind(address, 0, QAbstractSocket::ShareAddress);
}

}  // namespace test_support
