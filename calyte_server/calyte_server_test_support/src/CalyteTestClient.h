#pragma once

#include "NetworkMessage.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QSslSocket>

namespace test_support {

// A native client of the tests: TLS to 127.0.0.1 (trusting the test CA for "localhost"),
// DataFrame frames carrying the project's messages. Keeps every byte and every frame it
// receives and decodes each frame; every wait has a time-out. Lives in the thread that creates it.
class CalyteTestClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 15000;
    static constexpr int MaxFramePayloadSize = 8388608;

    CalyteTestClient();
    ~CalyteTestClient() override;

    // Starts TLS and writes the bytes at once, so that they travel right behind the handshake;
    // false when the handshake did not complete in time.
    bool connectToServer(quint16 port, const QByteArray& bytesWithHandshake = QByteArray(),
                         int timeoutMs = DefaultTimeoutMs);

    // The message's frame, its body compressed when compress is true and the type is worth it.
    static QByteArray frame(const client_server_protocol::NetworkMessage& message, bool compress = false);
    void send(const client_server_protocol::NetworkMessage& message, bool compress = false);
    void sendRaw(const QByteArray& bytes);

    // The first received message of the type not taken before, or null after the time-out.
    QSharedPointer<client_server_protocol::NetworkMessage> waitForMessage(
        client_server_protocol::NetworkMessageType type, int timeoutMs = DefaultTimeoutMs);
    template <typename T>
    QSharedPointer<T> waitFor(int timeoutMs = DefaultTimeoutMs)
    {
        return waitForMessage(T().type(), timeoutMs).template staticCast<T>();
    }

    // A HandshakeRequest of the version listing every type (the compression mark only when
    // acceptsCompression), answered by the server's HandshakeResponse (null after the time-out).
    QSharedPointer<client_server_protocol::NetworkMessage> handshake(int protocolVersion = 21,
                                                                     bool acceptsCompression = false);
    static FlatSet<short> supportedTypes(bool acceptsCompression);

    bool waitForDisconnected(int timeoutMs = DefaultTimeoutMs);
    bool isConnected() const { return m_socket->state() == QAbstractSocket::ConnectedState; }

    QSslSocket* socket() const { return m_socket; }
    // Every decrypted byte received.
    const QByteArray& receivedBytes() const { return m_receivedBytes; }
    // Every intact frame's payload, in order (a compressed one starts with the mark 0x7F00).
    const QList<QByteArray>& receivedPayloads() const { return m_receivedPayloads; }
    // Every decoded message, in order (a payload that does not decode is left out).
    const QList<QSharedPointer<client_server_protocol::NetworkMessage>>& messages() const { return m_messages; }
    // The received messages of one type, oldest first.
    template <typename T>
    QList<QSharedPointer<T>> messagesOf() const
    {
        QList<QSharedPointer<T>> result;
        for (const auto& message : m_messages) {
            if (message->type() == T().type())
                result.append(message.template staticCast<T>());
        }
        return result;
    }

signals:
    void messageReceived();

private:
    void onReadyRead();

    QSslSocket* m_socket;
    QByteArray m_inBuffer;
    QByteArray m_receivedBytes;
    QList<QByteArray> m_receivedPayloads;
    QList<QSharedPointer<client_server_protocol::NetworkMessage>> m_messages;
    QList<bool> m_taken;
};

}  // namespace test_support
