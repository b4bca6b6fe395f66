#pragma once

#include "HttpHeaders.h"
#include "HttpResponseStatusCode.h"

#include <QList>
#include <QTcpSocket>
#include <functional>
#include <memory>

class QThread;

namespace http_server_core_impl {
struct HttpRequestBodyValue;
struct HttpRequestHeadValue;
class WorkerThreadSocketPeer;
struct WorkerThreadSocketPiece;
struct WorkerThreadSocketShared;
}  // namespace http_server_core_impl

// The stand-in, in another thread, of a connected socket that stays in its own thread: that
// thread reads, writes and encrypts, this side sees a QTcpSocket. Received bytes come in
// readyRead; write() passes the bytes to the socket's thread after the current pass. What that
// thread holds unsent within its send window counts as sent (bytesWritten reports it,
// bytesToWrite() counts the rest), so that a short answer is done once handed over and a long
// one waits for the peer. A long answer's body, held in memory or read from a file, that thread
// sends window by window as the peer takes it. The read buffer size bounds the bytes taken from the socket ahead of
// this side's reader, so that TCP pushes back. disconnectFromHost() closes after the bytes
// written, abort() and close() drop them; deleting the stand-in deletes the socket in its thread.
class WorkerThreadSocket : public QTcpSocket
{
    Q_OBJECT

public:
    // Runs in the socket's thread and takes the socket over: it stays there, and its stand-in
    // is passed to deliver in the receiver's thread. When the receiver is gone before, the
    // stand-in and the socket go with it. The receiver must not be deleted while this runs.
    static void handOver(QTcpSocket* socket, QObject* receiver, const std::function<void(QTcpSocket*)>& deliver);

    // A TLS socket by its type, encrypted or not; for a stand-in, the socket it stands for.
    static bool isTlsSocket(const QTcpSocket* socket);
    static bool isEncrypted(const QTcpSocket* socket);

    ~WorkerThreadSocket() override;

    // The thread the socket itself lives in.
    QThread* socketThread() const { return m_socketThread; }

    // Writes an answer after what was written before: the socket's thread makes its status line
    // and header block, then sends the body. Counted as written like bytes; false once closing.
    bool writeAnswer(const HttpResponseStatusCode& status, const HttpHeaders& headers, const QByteArray& body);
    // The same with a body the socket's thread reads from an open file and sends as the peer
    // takes it: from begin up to the size the file had for the head (sizeAtStart). Takes the
    // descriptor over. When the file cannot be read to that size, answerFailed() follows.
    bool writeFileAnswer(const HttpResponseStatusCode& status, const HttpHeaders& headers, int descriptor,
                         qint64 begin, qint64 sizeAtStart);

    // The head of the request that starts at the reading position, read ahead in the socket's
    // thread, once all its bytes are here: takes them and fills *head. False for none.
    bool takeReadHead(http_server_core_impl::HttpRequestHeadValue* head);
    // For the body of declared length of a head taken that way: steps over up to maxSize of its
    // bytes without copying them and gives their count; once all are passed, the body collected
    // in the socket's thread is taken whole. False when it is not there.
    qint64 skipReadBody(qint64 maxSize);
    bool takeReadBody(qint64 headOffset, QByteArray* body);
    // For a multipart body of such a head, parsed in the socket's thread: its verdict once all the
    // bytes it came with are here (none before), to be stepped over up to its length and then taken.
    const http_server_core_impl::HttpRequestBodyValue* readBodyOf(qint64 headOffset);
    bool takeReadBody(qint64 headOffset, http_server_core_impl::HttpRequestBodyValue* body);
    // Frees bytes in the socket's thread while it serves the socket, else at once.
    std::function<void(QByteArray)> releaseInSocketThread() const;

    // Body bytes of answers that the socket's thread sends window by window and has not written
    // yet; a body counts as written once that thread has written all of it.
    qint64 answerBodyBytesToCome() const { return m_bodyToCome; }

    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    bool canReadLine() const override;
    void setReadBufferSize(qint64 size) override;
    void disconnectFromHost() override;
    void close() override;

signals:
    // The socket's thread failed to read an answer's body: it sent what it had read and writes
    // nothing more; the connection is to be closed.
    void answerFailed();
    // Some of a body that the socket's thread sends window by window has left, which bytesWritten
    // reports only at its end; ten times a second at most.
    void sendProgressed();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 readLineData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    friend struct http_server_core_impl::WorkerThreadSocketShared;

    WorkerThreadSocket(QTcpSocket* socket, const std::shared_ptr<http_server_core_impl::WorkerThreadSocketShared>& shared,
                       http_server_core_impl::WorkerThreadSocketPeer* peer);

    // This side's thread: takes up what the socket's thread has reported.
    void takeNews();
    // Passes the bytes written in this pass to the socket's thread.
    void handOverWrites();
    void queueHandOver();
    // Counts the body as written now, or as the socket's thread reports it written when sent.
    bool appendAnswer(http_server_core_impl::WorkerThreadSocketPiece&& piece, qint64 bodySize);
    // Counts as sent what the socket's thread holds within its send window.
    void updateSent();
    // Hands back the read room of bytes the reader has taken.
    void consumed(qint64 count);
    // Drops the heads read ahead that start before the reading position, which the reader read
    // by itself, and tells the socket's thread to give up their bodies.
    void releaseHeadsBefore(qint64 position);
    qint64 readPosition() const;
    void becomeUnconnected();

    const std::shared_ptr<http_server_core_impl::WorkerThreadSocketShared> m_shared;
    http_server_core_impl::WorkerThreadSocketPeer* const m_peer;
    QThread* const m_socketThread;
    const bool m_isTlsSocket;
    const bool m_isEncrypted;
    QList<http_server_core_impl::WorkerThreadSocketPiece> m_toWrite;
    bool m_isHandOverQueued = false;
    QByteArray m_received;
    qsizetype m_receivedPos = 0;
    // Bytes taken from m_received since the start, and the heads read ahead, by stream offset.
    qint64 m_takenTotal = 0;
    QList<http_server_core_impl::HttpRequestHeadValue> m_heads;
    QList<http_server_core_impl::HttpRequestBodyValue> m_bodies;
    qint64 m_bodyFloor = 0;
    qint64 m_writtenTotal = 0;
    qint64 m_handedTotal = 0;
    // As reported by the socket's thread, and as counted here.
    qint64 m_peerSentTotal = 0;
    qint64 m_countedSent = 0;
    qint64 m_bodyToCome = 0;
    qint64 m_peerBodyWrittenTotal = 0;
    qint64 m_peerProgressTotal = 0;
};
