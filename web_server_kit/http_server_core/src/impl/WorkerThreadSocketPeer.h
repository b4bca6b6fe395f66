#pragma once

#include "HttpHeaders.h"
#include "HttpRequestBodyCollector.h"
#include "HttpRequestHeadScanner.h"
#include "HttpResponseStatusCode.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <limits>
#include <memory>

class QTcpSocket;
class WorkerThreadSocket;

namespace http_server_core_impl {

class WorkerThreadSocketAnswerBody;
class WorkerThreadSocketPeer;

// What the stand-in wrote, in order: bytes as they are, or an answer whose head block the
// socket's thread makes from its status and headers, followed by the bytes as its body.
struct WorkerThreadSocketPiece
{
    QByteArray bytes;
    bool isAnswer = false;
    HttpResponseStatusCode status;
    HttpHeaders headers;
    // An answer's body that the socket's thread sends window by window after its head, in place
    // of the bytes.
    std::shared_ptr<WorkerThreadSocketAnswerBody> body;
    // The bytes the stand-in counts for the piece: exact for bytes, at most the real size of an
    // answer (a name or value counted in UTF-16 units).
    qint64 size = 0;
};

struct WorkerThreadSocketShared;

// The peers of one socket thread that have news from their stand-ins, taken up together: the
// answers of many connections wake their thread once, not once each.
struct WorkerThreadSocketWakeQueue : std::enable_shared_from_this<WorkerThreadSocketWakeQueue>
{
    // The queue of the calling socket thread, made on first use.
    static std::shared_ptr<WorkerThreadSocketWakeQueue> ofCurrentThread();

    // Any thread, with the shared state's mutex held and its peer alive.
    void add(const std::weak_ptr<WorkerThreadSocketShared>& shared, WorkerThreadSocketPeer* peer);
    // The socket thread: the news of every peer queued.
    void takeNews();
    // The socket thread: a peer that goes takes the pass posted to it along.
    void peerGone(WorkerThreadSocketPeer* peer);

    QMutex mutex;
    QList<std::weak_ptr<WorkerThreadSocketShared>> pending;
    // The peer the pending pass was posted to; none while no pass is posted.
    WorkerThreadSocketPeer* postedTo = nullptr;
};

// What a socket's thread and its stand-in hand each other, under the mutex.
struct WorkerThreadSocketShared : std::enable_shared_from_this<WorkerThreadSocketShared>
{
    enum class Closing { None, AfterWritten, Abort };

    static constexpr qint64 Unbounded = std::numeric_limits<qint64>::max() / 2;
    // Read ahead of the stand-in's reader until it sets its own bound.
    static constexpr qint64 DefaultReadBound = 1048576;
    // Unsent bytes the socket's thread may hold beyond what its stand-in counts as written.
    static constexpr qint64 SendWindow = 65536;
    // A body sent in windows is read once this much of the window is free (or its rest fits),
    // and one pass of the socket's thread writes this many windows at most.
    static constexpr qint64 MinBodyRead = 16384;
    static constexpr int MaxWritesPerPass = 4;
    // What the socket itself buffers; beyond it and the bound, TCP pushes back.
    static constexpr qint64 SocketReadBufferSize = 65536;
    // The bytes of the request heads read ahead and held for the stand-in at most.
    static constexpr qint64 MaxHeadBytesHeld = 65536;
    // The sending of a body window by window is reported this often at most.
    static constexpr qint64 ProgressReportMs = 100;

    // Posts the stand-in's or the peer's next pass unless one is queued already.
    void wakeStandIn();
    void wakePeer();

    QMutex mutex;
    // Cleared by the stand-in's destructor: nothing is posted to it afterwards.
    WorkerThreadSocket* standIn = nullptr;
    // Deleted only through the stand-in, in the socket's thread.
    WorkerThreadSocketPeer* peer = nullptr;
    std::shared_ptr<WorkerThreadSocketWakeQueue> wakeQueue;
    bool isStandInWakeQueued = false;
    bool isPeerWakeQueued = false;

    // From the socket's thread.
    QByteArray received;
    // The request heads read ahead in what was received, and the bytes of those the stand-in
    // holds, against a bound: heads beyond it are read by the stand-in's reader itself.
    QList<HttpRequestHeadValue> receivedHeads;
    qint64 headBytesHeld = 0;
    // The bodies of the heads handed over, collected whole, each with the last of its bytes.
    QList<HttpRequestBodyValue> receivedBodies;
    qint64 sentTotal = 0;
    // The body bytes of answers sent window by window that the socket's thread has written, in
    // the stand-in's count, reported at each body's end: a body ended early counts whole.
    qint64 bodyWrittenTotal = 0;
    // Of the bytes written, those sent, while a body goes out window by window.
    qint64 progressTotal = 0;
    bool isGone = false;
    // An answer's body failed to read: what was read went out, nothing after it does.
    bool isAnswerFailed = false;
    // Taken from the socket and not yet by the stand-in's reader, against the bound.
    qint64 unread = 0;
    qint64 readBound = DefaultReadBound;
    bool isReadStalled = false;

    // From the stand-in.
    QList<WorkerThreadSocketPiece> toWrite;
    Closing closing = Closing::None;
    // The heads before this offset are read by the stand-in's reader itself: their bodies are
    // not collected.
    qint64 bodyFloor = 0;
};

// The socket's side: lives in the socket's thread, owns the socket, moves bytes between it and
// the shared state.
class WorkerThreadSocketPeer : public QObject
{
    Q_OBJECT

public:
    WorkerThreadSocketPeer(QTcpSocket* socket, const std::shared_ptr<WorkerThreadSocketShared>& shared);
    ~WorkerThreadSocketPeer() override;

    // Connects the socket and takes the bytes it holds already.
    void start();
    // Writes what the stand-in wrote, closes as it asked, reads on when room came free.
    void takeNews();

private:
    // At the end of the stream (isEnd), all the socket holds, whatever the bound.
    void receive(bool isEnd = false);
    void reportSent();
    void onDisconnected();
    // Writes the pieces in order, the body being sent while the socket holds less than the send
    // window, then closes as asked once all is written.
    void sendWaiting();
    void onSocketWritten();
    void dropWaiting();

    QTcpSocket* const m_socket;
    const std::shared_ptr<WorkerThreadSocketShared> m_shared;
    // Counted as the stand-in counts its pieces.
    qint64 m_writtenTotal = 0;
    qint64 m_sentTotal = 0;
    qint64 m_reportedSent = 0;
    bool m_isGone = false;
    HttpRequestHeadScanner m_scanner;
    HttpRequestBodyCollector m_collector;
    // The pieces behind the body being sent, and that body with the count of its bytes not yet
    // written.
    QList<WorkerThreadSocketPiece> m_waiting;
    std::shared_ptr<WorkerThreadSocketAnswerBody> m_body;
    qint64 m_bodyCountLeft = 0;
    qint64 m_bodyWrittenTotal = 0;
    qint64 m_reportedBodyWritten = 0;
    QElapsedTimer m_sinceProgressReport;
    bool m_isClosingAfterWritten = false;
    bool m_isAnswerFailed = false;
    // Inside sendWaiting() (the socket's flush reports its writes), and a pass of it is queued.
    bool m_isSending = false;
    bool m_isSendQueued = false;
};

}  // namespace http_server_core_impl
