#pragma once

#include "HttpRequestContext.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

namespace http_server_core_impl {

class HttpResponseBodyReader;
class HttpResponseHeadersReader;

// Writes one response at a time to a connection's socket: the header block in pieces of at most
// HeaderPieceSize bytes, the body in windows of at most BodyPieceSize bytes, and no body bytes
// while PendingLimit or more bytes wait in the socket. To the stand-in of a socket in another
// thread, an answer goes whole, as status, headers and its body held in memory or the open file
// it is read from; that thread reads and sends the body window by window.
class HttpResponseStreamWriter : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 HeaderPieceSize = 2048;
    static constexpr qint64 BodyPieceSize = 16384;
    static constexpr qint64 PendingLimit = 8192;
    // The longest body held in memory that the socket's thread writes at once with its head; it
    // sends a longer one window by window.
    static constexpr qint64 MaxAnswerValueBody = 32768;

    HttpResponseStreamWriter(QTcpSocket* socket, QObject* parent);

    // Adopts the context and starts writing its response; false when the socket is gone, a
    // response is being written or the readers cannot be set up. Without keepAliveAllowed, or
    // when the request did not ask for keep-alive, the response says "Connection: close".
    bool start(HttpRequestContext* context, bool keepAliveAllowed);
    bool isBusy() const { return !m_context.isNull(); }
    // Drops the response being written; nothing more of it is written.
    void abandon();

    // Bytes handed to the socket and not yet sent, encrypted ones included.
    static qint64 pendingBytes(QTcpSocket* socket);

signals:
    void finished(bool keepAlive);
    void error();

public slots:
    qint64 write();
    void onBytesWritten(qint64 bytes);

private:
    enum class ProgressSignal { None, BytesWritten, EncryptedBytesWritten };

    void release();
    // Hands the answer to the socket's thread whole; false when it must be written here.
    bool handOverWhole(HttpResponse* response, bool* isHanded);
    void onAnswerFailed();
    // Takes up the socket's state in the next pass.
    void queueContinuation();

    QPointer<QTcpSocket> m_socket;
    QPointer<HttpRequestContext> m_context;
    // The connection's one, refilled for each answer.
    HttpResponseHeadersReader* const m_headersReader;
    HttpResponseBodyReader* m_bodyReader = nullptr;
    // The socket signal onBytesWritten() is connected to.
    ProgressSignal m_progressSignal = ProgressSignal::None;
    bool m_writesBody = true;
    // The answer went to the stand-in whole.
    bool m_isHandedWhole = false;
    bool m_keepAlive = false;
    // Inside start()'s flush of the socket, and a pass to take up its report is queued.
    bool m_isFlushing = false;
    bool m_isContinuationQueued = false;
};

}  // namespace http_server_core_impl
