#pragma once

#include "FlatSet.h"

#include <QObject>
#include <QPointer>
#include <QString>

class GreenTimer;
class QTcpSocket;

// Tells from the first bytes of a socket (or of its decrypted stream) which protocol it speaks,
// without consuming them. Owns the socket until takeSocket(); a socket that disconnects, is
// destroyed or stays undecided past the time limit goes away with the resolver, which then
// deletes itself. The limit counts the peer's silence: a socket whose bytes wait for this thread
// to read them when its time is up, as under a burst of handshakes, gets the time again, up to
// kMaxTimeouts times in all. While undecided the socket buffers at most kMaxUndecidedBytes.
class TcpSocketProtocolResolver : public QObject
{
    Q_OBJECT

public:
    class Protocol
    {
    public:
        enum Value : qint8 {
            NotResolved = 0,
            DataFrame = 1,
            Http = 2,
            WebSocket = 3,
            Ssl = 4,
            Unsupported = 5,
        };

        Protocol(Value value = NotResolved)
            : m_value(value)
        {
        }

        static Protocol fromInt(int value);
        static const FlatSet<Protocol>& all();

        Value value() const { return m_value; }
        QString name() const;

        bool operator==(const Protocol& other) const { return m_value == other.m_value; }
        bool operator!=(const Protocol& other) const { return m_value != other.m_value; }
        bool operator<(const Protocol& other) const { return m_value < other.m_value; }

    private:
        Value m_value;
    };

    static constexpr int kDefaultTimeoutMillis = 10000;
    static constexpr int kMaxTimeouts = 6;
    // Headers up to this size may still be completed; one byte more is Unsupported.
    static constexpr qint64 kMaxUndecidedBytes = 32768;

    TcpSocketProtocolResolver(QTcpSocket* socket, QObject* parent, int timeoutMillis = kDefaultTimeoutMillis);
    ~TcpSocketProtocolResolver() override;

    // The socket, or null when it was destroyed; the resolver no longer owns it, and the
    // socket's read buffer is unlimited again.
    QTcpSocket* takeSocket();
    Protocol protocol() const { return m_protocol; }

    static Protocol resolve(QTcpSocket* socket);
    // NotResolved, Http, WebSocket or Unsupported, from the buffered request headers.
    static Protocol isWebsocketOrHttpProtocol(QTcpSocket* socket);

signals:
    // Emitted on the event-loop pass after the decision.
    void resolved();

public slots:
    // True once decided, or when the socket is gone (the resolver then deletes itself).
    bool tryResolveProtocol();

private:
    void onTimeout();
    // Received by the system and not yet read from the socket.
    bool hasUnreadBytes() const;

    QPointer<QTcpSocket> m_socket;
    Protocol m_protocol;
    GreenTimer* m_timer = nullptr;
    int m_timeoutMillis = kDefaultTimeoutMillis;
    int m_timeouts = 0;
};
