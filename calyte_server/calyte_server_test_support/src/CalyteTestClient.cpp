/*
 * A TLS client for tests which speaks the framed message protocol with a server on the local host.
 * Outgoing messages are wrapped into frames and written to the socket; incoming bytes are
 * collected, cut into frames and decoded into a list of messages. The wait functions run the event
 * loop until a condition holds or the time is up, and waitForMessage() hands out each message
 * once. A test connects first, then sends the handshake, then other messages.
 */
#include "CalyteTestClient.h"

#include "DataFrame.h"
#include "HandshakeRequest.h"
#include "HostPort.h"
#include "NetworkMessageType.h"
#include "TestCertificates.h"
#include "TestUtil.h"

using client_server_protocol::HandshakeRequest;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;

namespace test_support {

CalyteTestClient::CalyteTestClient()
    : m_socket(new QSslSocket(this))
{
    TestCertificates::install();
    m_socket->setPeerVerifyName(QStringLiteral("localhost"));
    connect(m_socket, &QSslSocket::readyRead, this, &CalyteTestClient::onReadyRead);
}

CalyteTestClient::~CalyteTestClient() = default;

bool CalyteTestClient::connectToServer(quint16 port, const QByteArray& bytesWithHandshake, int timeoutMs)
{
    m_socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    // Written before encryption is established; the socket keeps the bytes and sends them
    // encrypted as soon as the handshake allows.
    if (!bytesWithHandshake.isEmpty())
        m_socket->write(bytesWithHandshake);
    // A socket closed meanwhile is encrypted never.
    test_support::waitFor(
        [this] { return m_socket->isEncrypted() || m_socket->state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    return m_socket->isEncrypted();
}

QByteArray CalyteTestClient::frame(const NetworkMessage& message, bool compress)
{
    return DataFrame(message.toByteArray(compress)).toByteArray();
}

void CalyteTestClient::send(const NetworkMessage& message, bool compress)
{
    sendRaw(frame(message, compress));
}

void CalyteTestClient::sendRaw(const QByteArray& bytes)
{
    m_socket->write(bytes);
    // Pushes the bytes out now instead of at the next pass of the event loop.
    m_socket->flush();
}

// Takes the oldest message of the type not handed out before, including one which arrived before
// the call. Messages of other types stay for later calls; on time-out the result is null.
QSharedPointer<NetworkMessage> CalyteTestClient::waitForMessage(NetworkMessageType type, int timeoutMs)
{
    QSharedPointer<NetworkMessage> found;
    test_support::waitFor(
        [&] {
            for (qsizetype i = 0; i < m_messages.size(); ++i) {
                if (!m_taken.at(i) && m_messages.at(i)->type() == type) {
                    m_taken[i] = true;
                    found = m_messages.at(i);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

FlatSet<short> CalyteTestClient::supportedTypes(bool acceptsCompression)
{
    FlatSet<short> types;
    for (const short type : NetworkMessageType::all()) {
        // Leaving out this mark is how the client declares that it does not accept compressed
        // messages.
        if (acceptsCompression || type != short(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark))
            types.insert(type);
    }
    return types;
}

QSharedPointer<NetworkMessage> CalyteTestClient::handshake(int protocolVersion, bool acceptsCompression)
{
    send(HandshakeRequest(client_server_protocol::Request::nextRequestId(), protocolVersion,
                          HostPort(QStringLiteral("127.0.0.1"), m_socket->peerPort()),
                          supportedTypes(acceptsCompression)));
    return waitForMessage(NetworkMessageType::HandshakeResponse);
}

bool CalyteTestClient::waitForDisconnected(int timeoutMs)
{
    return test_support::waitFor([this] { return m_socket->state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

void CalyteTestClient::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    m_receivedBytes.append(bytes);
    m_inBuffer.append(bytes);
    // One read may bring several frames or part of one. Complete frames are taken off the buffer
    // until none is left, and the rest waits for more bytes.
    for (;;) {
        const DataFrame frame = DataFrame::readFrom(&m_inBuffer, MaxFramePayloadSize);
        if (frame.isNull())
            break;
        m_receivedPayloads.append(frame.data());
        // A payload which cannot be decoded is kept among the payloads only, though
        // messageReceived() is still emitted. Both lists below must grow together, since
        // waitForMessage() uses one index for them.
        if (NetworkMessage* message = NetworkMessage::createFromByteArray(frame.data())) {
            m_messages.append(QSharedPointer<NetworkMessage>(message));
            m_taken.append(false);
        }
        emit messageReceived();
    }
}

}  // namespace test_support
