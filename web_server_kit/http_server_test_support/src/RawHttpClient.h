#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslSocket>

class QHostAddress;

namespace test_support {

// One response as it came over the wire.
struct RawHttpResponse
{
    bool isValid = false;
    int statusCode = 0;
    QByteArray statusLine;
    // In arrival order, names as sent.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Status line, headers, blank line and body, exactly as received.
    QByteArray raw;

    // The first value of the header (name compared without regard to case), or a null array.
    QByteArray header(const QByteArray& name) const;
    int headerCount(const QByteArray& name) const;
};

// A client of the HTTP tests that sends exact bytes, in cuts or pipelined, reads responses
// framed by their "Content-Length", and can stop reading to play a slow peer. Plain TCP or TLS
// to "localhost" with the test CA; everything on loopback.
class RawHttpClient : public QObject
{
    Q_OBJECT

public:
    explicit RawHttpClient(QObject* parent = nullptr);
    ~RawHttpClient() override;

    bool connectPlain(quint16 port, int timeoutMs = 5000);
    bool connectTls(quint16 port, int timeoutMs = 5000);
    // Connects from this loopback address (127.0.0.2, ...) to play another source; before a connect.
    bool bindTo(const QHostAddress& address);

    void send(const QByteArray& bytes);
    // Sends the bytes in pieces of the given sizes (the last piece takes the rest), running the
    // event loop gapMs between two pieces so that each arrives on its own.
    void sendInCuts(const QByteArray& bytes, const QList<int>& cutSizes, int gapMs = 20);

    // The next response; a HEAD answer carries no body. Invalid when none came in time.
    RawHttpResponse readResponse(bool isHeadAnswer = false, int timeoutMs = 5000);
    // Waits until the peer has closed; true when it did in time.
    bool waitForDisconnected(int timeoutMs = 5000);
    bool isConnected() const;
    // Everything received and not yet taken by readResponse.
    QByteArray unread() const { return m_received; }
    // Waits until at least count unread bytes are there.
    bool waitForBytes(qint64 count, int timeoutMs = 5000);
    qint64 totalReceived() const { return m_totalReceived; }

    // A slow reader: while paused, nothing is taken from the socket (which buffers at most
    // PausedReadBufferSize bytes), so the peer's writes back up.
    void setReadingPaused(bool paused);
    static constexpr qint64 PausedReadBufferSize = 65536;
    // Takes at most maxBytes from the socket, dropping them.
    qint64 readAndDrop(qint64 maxBytes);

    QSslSocket* socket() const { return m_socket; }

private:
    void onReadyRead();
    bool parseResponse(bool isHeadAnswer, RawHttpResponse* response);

    QSslSocket* m_socket;
    QByteArray m_received;
    qint64 m_totalReceived = 0;
    bool m_isReadingPaused = false;
    bool m_isBound = false;
};

}  // namespace test_support
