#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class HttpRequest;
class HttpRequestContext;
class HttpServer;
class QTcpSocket;
class QTimer;

namespace http_server_core_impl {

class HttpRequestImpl;
class HttpRequestStreamReader;
class HttpResponseStreamWriter;

// One HTTP connection: reads its requests, announces them, and writes their answers whole and
// in request order. Goes on the event-loop pass after its socket disconnects, with the socket
// and every context still open.
class ServerSocketHandler : public QObject
{
    Q_OBJECT

public:
    // Bytes the socket buffers ahead of the reader.
    static constexpr qint64 ReadBufferSize = 1048576;
    // The same while the requester of the last head is not known: what a stranger's connection
    // holds beyond its bodies while the reader waits (for a password check, say), above a head's bound.
    static constexpr qint64 UnauthenticatedReadBufferSize = 131072;
    // Requests announced and not yet answered; reading pauses at this many.
    static constexpr int MaxWaitingAnswers = 16;
    // The bytes of the answers made and not yet sent that are held in memory; reading of the next
    // request pauses beyond this, so that a peer that does not read its answers has no more made.
    static constexpr qint64 MaxHeldAnswerBytes = 1048576;

    ServerSocketHandler(HttpServer* server, QTcpSocket* socket);
    ~ServerSocketHandler() override;

    // Starts reading; called once its signals are connected.
    void start();

signals:
    void httpRequestHead(HttpRequestContext* context);
    void httpRequest(HttpRequestContext* context);

private slots:
    void onTcpSocketDisconnected();
    void onHttpRequestStreamReaderHttpRequestReady(HttpRequest* request);
    void onHttpRequestRequestBodyReadyRead();
    void onHttpResponseStreamWriterFinished(bool keepAlive);
    void onHttpRequestContextResponseReady();
    void onHttpRequestStreamReaderError();
    void onHttpRequestStreamReaderBodyRefused(HttpRequest* request);
    void onHttpResponseStreamWriterError();
    void onHttpRequestContextBodyHoldChanged();
    void onTcpSocketReadyRead();
    // Some of the answers' bytes left.
    void onTcpSocketSent();
    void onTimeout();
    void onRequestTimeout();
    void onBodyRateWindowEnd();

private:
    enum class TimeoutKind { None, Head, BodySilence, KeepAliveIdle, AnswerUnread };

    struct Exchange
    {
        QPointer<HttpRequestContext> context;
        bool expectsContinue = false;
        bool isAnnounced = false;
        bool isContinueSent = false;
    };

    // Hands the first answer to the writer when it is ready, or sends a due "100 Continue".
    void writeNext();
    void updateReading();
    void updateTimeout(bool bytesArrived);
    // The time of an unvouched request and the rate windows of a vouched-for body run while the
    // request is being read.
    void updateRequestTimers(TimeoutKind kind);
    bool isCurrentRequesterAuthenticated() const;
    qint64 heldAnswerBytes() const;
    // Written and not yet sent, bodies the socket's thread sends window by window included.
    qint64 unsentBytes() const;
    bool applicationHoldsRequest() const;
    // Sends the server's own refusal, which closes the connection.
    void sendRefusal(HttpRequestContext* context, int statusCode);
    Exchange* exchangeOf(const HttpRequestContext* context);
    // Stops reading, drops what has arrived and disconnects once pending bytes are sent.
    void closeConnection();

    HttpServer* m_server;
    QTcpSocket* m_socket;
    HttpRequestStreamReader* m_reader;
    HttpResponseStreamWriter* m_writer;
    QTimer* m_timer;
    TimeoutKind m_timeoutKind = TimeoutKind::None;
    QTimer* m_requestTimer;
    QTimer* m_rateTimer;
    QPointer<HttpRequestImpl> m_timedRequest;
    int m_requestRemainingMs = 0;
    qint64 m_windowStartBodyBytes = 0;
    QList<Exchange> m_exchanges;
    // Held in memory by the answer the writer has, until it is sent.
    qint64 m_writingAnswerBytes = 0;
    bool m_isClosing = false;
    bool m_isDisconnected = false;
};

}  // namespace http_server_core_impl
