#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QTcpSocket>
#include <memory>

class QSocketNotifier;
class TlsServerContext;
struct ssl_st;

// An accepted TCP connection that can turn into the server side of TLS, written on the
// descriptor itself: what it holds while idle is the descriptor, two notifiers and the TLS
// state without record buffers. Readers see a QTcpSocket: bytes received (decrypted once the
// handshake is done), readyRead, disconnected, errorOccurred; bytesWritten once bytes left for
// the wire, and bytesToWrite() counts every byte not yet there. The read buffer size bounds
// what is taken off the descriptor ahead of the reader, so that TCP pushes back. The writes of
// an event-loop pass are sent together in the next one, or at once when the socket is aborted
// or deleted first; abort() drops what the descriptor does not take then.
class TlsServerSocket : public QTcpSocket
{
    Q_OBJECT

public:
    enum class Mode {
        Plain,
        Handshaking,
        Encrypted,
    };

    explicit TlsServerSocket(QObject* parent = nullptr);
    ~TlsServerSocket() override;

    // A connected descriptor only; the socket owns it from now on. False, leaving it open, when
    // it is not a connected TCP socket.
    bool setSocketDescriptor(qintptr socketDescriptor, SocketState state = ConnectedState,
                             OpenMode openMode = ReadWrite) override;
    qintptr socketDescriptor() const override { return m_descriptor; }

    // From the stream's next byte on, the bytes already received included, which must be the
    // start of a ClientHello. Writes wait for the handshake; a failed handshake ends in
    // errorOccurred(SslHandshakeFailedError) and the socket's disconnection.
    void startServerEncryption(std::shared_ptr<const TlsServerContext> context);
    Mode mode() const { return m_mode; }
    bool isEncrypted() const { return m_mode == Mode::Encrypted; }
    // The chain the handshake offers; empty in plain mode and once disconnected.
    QList<QSslCertificate> localCertificateChain() const;

    // The received bytes up to maxSize, left unread and kept nowhere else.
    QByteArray peekReceived(qint64 maxSize) const;

    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    bool canReadLine() const override;
    void setReadBufferSize(qint64 size) override;
    void setSocketOption(QAbstractSocket::SocketOption option, const QVariant& value) override;
    QVariant socketOption(QAbstractSocket::SocketOption option) override;
    void disconnectFromHost() override;
    void close() override;
    // Never block: they return false at once.
    bool waitForReadyRead(int msecs = 30000) override;
    bool waitForBytesWritten(int msecs = 30000) override;
    bool waitForDisconnected(int msecs = 30000) override;

signals:
    void encrypted();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 readLineData(char* data, qint64 maxSize) override;
    qint64 skipData(qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    friend struct TlsServerSocketBio;

    void onReadable();
    void onWritable();
    void continueHandshake();
    // Takes what the descriptor has, up to the read buffer size; emits readyRead for new bytes.
    void receive();
    void reserveForWaitingBytes();
    // Writes what the descriptor takes; send() also reports it (bytesWritten, a failure).
    void send();
    void transmit();
    void report();
    void scheduleReceive();
    void scheduleSend();
    qint64 receivedSize() const { return m_received.size() - m_receivedOffset; }
    void consumeReceived(qint64 size);
    void updateNotifiers();
    // The TLS layer's raw input: bytes received before the handshake began, then the descriptor.
    int transportRead(char* data, int size);
    int transportWrite(const char* data, int size);
    void fail(QAbstractSocket::SocketError error, const QString& text);
    void finishDisconnect(bool graceful);
    void release();

    int m_descriptor = -1;
    Mode m_mode = Mode::Plain;
    std::shared_ptr<const TlsServerContext> m_context;
    ssl_st* m_ssl = nullptr;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    // Bytes for the reader from the offset on; empty (and unallocated) once read.
    QByteArray m_received;
    qsizetype m_receivedOffset = 0;
    // Received before the handshake began, for the TLS layer.
    QByteArray m_handshakePrefix;
    qsizetype m_handshakePrefixOffset = 0;
    // Given to write() and not yet on the wire; empty (and unallocated) once sent.
    QByteArray m_outgoing;
    qsizetype m_outgoingOffset = 0;
    // The size of a TLS write to repeat, as the library asks, after it could not finish.
    int m_retrySize = 0;
    // Sent or failed outside send(), signalled by it.
    qint64 m_unreportedWritten = 0;
    QString m_writeFailure;
    qint64 m_readLimit = 0;
    bool m_receiveScheduled = false;
    bool m_sendScheduled = false;
    bool m_wantsWritable = false;
    bool m_tlsWantsWritable = false;
    bool m_peerClosed = false;
    bool m_disconnectPending = false;
};
