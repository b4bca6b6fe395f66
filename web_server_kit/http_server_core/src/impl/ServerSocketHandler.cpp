/*
 * Runs one connection: the reader turns socket input into requests, each request gets a context
 * and a place in a queue, and the writer sends the answers in queue order. Most events end in the
 * same three steps: updateReading() pauses or resumes the reader, writeNext() starts the first
 * answer that is due, and updateTimeout() picks the timer that fits the new state. Closing goes
 * through closeConnection(), or through an abort when the peer stops reading. The handler deletes
 * itself once the socket has disconnected.
 */
#include "ServerSocketHandler.h"

#include "HttpRequestContext.h"
#include "HttpRequestImpl.h"
#include "HttpRequestStreamReader.h"
#include "HttpResponse.h"
#include "HttpResponseStreamWriter.h"
#include "HttpServer.h"
#include "LogRateLimiter.h"
#include "WorkerThreadSocket.h"

#include <QBuffer>
#include <QDebug>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace http_server_core_impl {

namespace {

const QByteArray ContinueText = QByteArrayLiteral("HTTP/1.1 100 Continue\r\n\r\n");

// What the answer's body holds in memory; a file is read as it is sent.
qint64 bodyBytesInMemory(const HttpResponse* response)
{
    const auto* buffer = qobject_cast<const QBuffer*>(response->messageBody());
    return buffer != nullptr ? buffer->buffer().size() : 0;
}

}  // namespace

ServerSocketHandler::ServerSocketHandler(HttpServer* server, QTcpSocket* socket)
    : QObject(nullptr)
    , m_server(server)
    , m_socket(socket)
    , m_timer(new QTimer(this))
    , m_requestTimer(new QTimer(this))
    , m_rateTimer(new QTimer(this))
{
    // The handler has no parent and owns the socket, so the socket lives until the handler deletes
    // itself after the disconnect.
    socket->setParent(this);
    // The socket buffers no more than this ahead of the reader, which takes at most one line
    // bound of a line that has not ended.
    socket->setReadBufferSize(ReadBufferSize);
    m_reader = new HttpRequestStreamReader(socket, this);
    m_reader->setBodyLimits(server->bodyLimits());
    m_reader->setRequesterClassifier(server->requesterClassifier());
    m_reader->setRequesterCheck(server->requesterCheck());
    m_writer = new HttpResponseStreamWriter(socket, this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ServerSocketHandler::onTimeout);
    m_requestTimer->setSingleShot(true);
    connect(m_requestTimer, &QTimer::timeout, this, &ServerSocketHandler::onRequestTimeout);
    m_rateTimer->setSingleShot(true);
    connect(m_rateTimer, &QTimer::timeout, this, &ServerSocketHandler::onBodyRateWindowEnd);
}

ServerSocketHandler::~ServerSocketHandler() = default;

void ServerSocketHandler::start()
{
    // A socket that is already down emits no further disconnected(), so the cleanup is called
    // directly; without it the handler would never be deleted.
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        onTcpSocketDisconnected();
        return;
    }
    connect(m_socket, &QTcpSocket::disconnected, this, &ServerSocketHandler::onTcpSocketDisconnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &ServerSocketHandler::onTcpSocketReadyRead);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &ServerSocketHandler::onTcpSocketSent);
    // On a TLS socket the encrypted bytes leave separately from the plain ones being accepted, so
    // both signals count as progress of an answer.
    if (auto* ssl = qobject_cast<QSslSocket*>(m_socket))
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, &ServerSocketHandler::onTcpSocketSent);
    // A body the socket's thread sends window by window counts as written only at its end.
    if (auto* standIn = qobject_cast<WorkerThreadSocket*>(m_socket))
        connect(standIn, &WorkerThreadSocket::sendProgressed, this, &ServerSocketHandler::onTcpSocketSent);
    connect(m_reader, &HttpRequestStreamReader::httpRequestReady, this,
            &ServerSocketHandler::onHttpRequestStreamReaderHttpRequestReady);
    connect(m_writer, &HttpResponseStreamWriter::finished, this, &ServerSocketHandler::onHttpResponseStreamWriterFinished);
    connect(m_reader, &HttpRequestStreamReader::error, this, &ServerSocketHandler::onHttpRequestStreamReaderError);
    connect(m_reader, &HttpRequestStreamReader::bodyRefused, this,
            &ServerSocketHandler::onHttpRequestStreamReaderBodyRefused);
    connect(m_writer, &HttpResponseStreamWriter::error, this, &ServerSocketHandler::onHttpResponseStreamWriterError);
    // Starts the idle timer at once, so a peer that connects and sends nothing is closed too.
    updateTimeout(false);
}

void ServerSocketHandler::onTcpSocketDisconnected()
{
    if (m_isDisconnected)
        return;
    // Set before the rest, because closeConnection() and updateTimeout() read it to leave a
    // disconnected socket and its timers alone.
    m_isDisconnected = true;
    m_isClosing = true;
    m_timer->stop();
    m_requestTimer->stop();
    m_rateTimer->stop();
    m_reader->stop();
    m_writer->abandon();
    // An answer made ready from now on is not written.
    for (HttpRequestContext* context : findChildren<HttpRequestContext*>(Qt::FindDirectChildrenOnly))
        context->disconnect(this);
    m_exchanges.clear();
    // Deferred, since this slot can run inside a signal of the socket, which is a child of this
    // object, or inside closeConnection(), which still reads members afterwards.
    deleteLater();
}

void ServerSocketHandler::onHttpRequestStreamReaderHttpRequestReady(HttpRequest* request)
{
    const bool bodyComplete = request->body()->isReadyRead();
    const QString expect = request->headers().headerValue(QStringLiteral("Expect")).trimmed();
    const bool expectsContinue = expect.compare(QLatin1String("100-continue"), Qt::CaseInsensitive) == 0;
    // The reader announces only requests of its own kind.
    const int refusal = static_cast<HttpRequestImpl*>(request)->refusalStatusCode();
    // An expectation other than 100-continue is refused only while the body is outstanding. With
    // the body already complete the request goes through, as nothing is left to wait for.
    const bool refused = refusal != 0 || (!bodyComplete && !expect.isEmpty() && !expectsContinue);

    // A refused request gets a bare context on the session pool and is not announced through
    // httpRequestHead(), but it still takes a place in the queue so that answers keep the order of
    // the requests.
    HttpRequestContext* context = refused ? new HttpRequestContext(request, m_server->sessionPool(), m_server)
                                          : m_server->createHttpRequestContext(request);
    context->setParent(this);
    connect(context, &HttpRequestContext::responseReady, this, &ServerSocketHandler::onHttpRequestContextResponseReady);
    connect(context, &HttpRequestContext::requestBodyHoldChanged, this,
            &ServerSocketHandler::onHttpRequestContextBodyHoldChanged);
    connect(request->body(), &HttpRequestBody::readyRead, this, &ServerSocketHandler::onHttpRequestRequestBodyReadyRead);
    Exchange exchange;
    exchange.context = context;
    exchange.expectsContinue = !refused && !bodyComplete && expectsContinue;
    // Must come before sendRefusal() and the announcement: an answer made there is ignored by
    // onHttpRequestContextResponseReady() when its context has no exchange yet.
    m_exchanges.append(exchange);

    if (refused) {
        // Answered in its turn, without reading the body.
        sendRefusal(context, refusal != 0 ? refusal : 417);
        return;
    }
    // The socket buffers ahead for a known requester up to one bound and for others up to another,
    // so the bound is set anew with each accepted head; a connection may carry both kinds.
    const qint64 readBound =
        static_cast<HttpRequestImpl*>(request)->isRequesterKnown() ? ReadBufferSize : UnauthenticatedReadBufferSize;
    if (m_socket->readBufferSize() != readBound)
        m_socket->setReadBufferSize(readBound);
    // A slot of httpRequestHead() may delete the context or answer at once, which can remove the
    // exchange. The context is therefore guarded and the exchange looked up again instead of
    // keeping a reference into the list.
    const QPointer<HttpRequestContext> guard(context);
    emit httpRequestHead(context);
    // writeNext() sends no "100 Continue" before this is set. A slot that changes the hold during
    // the signal would otherwise trigger it while other slots have yet to see the head.
    if (Exchange* announced = guard ? exchangeOf(guard) : nullptr)
        announced->isAnnounced = true;
    updateReading();
    writeNext();
    updateTimeout(false);
}

void ServerSocketHandler::onHttpRequestRequestBodyReadyRead()
{
    auto* body = qobject_cast<HttpRequestBody*>(sender());
    // Goes from the body to its request and on to the context by parent links, so the request must
    // stay a child of its context for httpRequest() to be emitted.
    auto* context = body != nullptr && body->parent() != nullptr
                        ? qobject_cast<HttpRequestContext*>(body->parent()->parent())
                        : nullptr;
    // A request answered before its body was complete is not handed to the application again.
    if (context != nullptr && context->parent() == this && !context->response()->isReady())
        emit httpRequest(context);
    updateReading();
    updateTimeout(false);
}

void ServerSocketHandler::onHttpResponseStreamWriterFinished(bool keepAlive)
{
    // Cleared before updateReading(), which counts these bytes among the held answers and could
    // otherwise keep the reader paused.
    m_writingAnswerBytes = 0;
    if (!keepAlive) {
        m_isClosing = true;
        m_timer->stop();
        m_requestTimer->stop();
        m_rateTimer->stop();
        m_reader->stop();
        // Closes in the next pass of the event loop, not within the writer's own signal.
        QTimer::singleShot(0, this, &ServerSocketHandler::closeConnection);
        return;
    }
    // Goes before updateReading(): starting the next answer takes its exchange off the queue,
    // which may make room to read another request.
    writeNext();
    updateReading();
    updateTimeout(false);
}

void ServerSocketHandler::onHttpRequestContextResponseReady()
{
    auto* context = qobject_cast<HttpRequestContext*>(sender());
    if (context == nullptr || exchangeOf(context) == nullptr)
        return;
    // Answered before its body is in: the rest of the body is not read, the connection closes
    // after the answer.
    if (!context->request()->body()->isReadyRead())
        m_reader->stop();
    writeNext();
    updateReading();
    updateTimeout(false);
}

void ServerSocketHandler::onHttpRequestStreamReaderError()
{
    static LogRateLimiter limiter(QStringLiteral("Refused HTTP requests"));
    if (limiter.allow())
        qCritical() << "HttpRequestStreamReader error occurred.";
    closeConnection();
}

void ServerSocketHandler::onHttpRequestStreamReaderBodyRefused(HttpRequest* request)
{
    // An answer the application has made already goes out as it is; the rest of the body is not read.
    for (const Exchange& exchange : std::as_const(m_exchanges)) {
        HttpRequestContext* context = exchange.context;
        if (context != nullptr && context->request() == request) {
            if (!context->response()->isReady())
                sendRefusal(context, static_cast<HttpRequestImpl*>(request)->refusalStatusCode());
            updateTimeout(false);
            return;
        }
    }
    // No answer is to come: nothing would close the connection.
    closeConnection();
}

void ServerSocketHandler::sendRefusal(HttpRequestContext* context, int statusCode)
{
    HttpResponse* response = context->response();
    response->headers().append(QStringLiteral("Connection"), QStringLiteral("close"));
    if (statusCode == 503)
        response->headers().append(QStringLiteral("Retry-After"), QString::number(HttpServer::BodyBudgetRetryAfterSeconds));
    // The status is set before the callback, so the callback can see which refusal it is dressing
    // up. send() comes last, once headers and body are settled.
    response->setStatusCode(statusCode);
    if (const HttpServer::RefusalAnswer& answer = m_server->refusalAnswer())
        answer(context->request(), response);
    response->send(HttpResponseStatusCode(statusCode));
}

void ServerSocketHandler::onHttpResponseStreamWriterError()
{
    // A peer that goes while its answer is written causes it.
    static LogRateLimiter limiter(QStringLiteral("HTTP answers not written"));
    if (limiter.allow())
        qCritical() << "HttpResponseStreamWriter error occured.";
    closeConnection();
}

void ServerSocketHandler::onHttpRequestContextBodyHoldChanged()
{
    // Reading is settled first, since a lifted hold can decide the requester and stop the reader.
    // Then writeNext() can send the "100 Continue" that the hold kept back.
    updateReading();
    writeNext();
    updateTimeout(false);
}

void ServerSocketHandler::onTcpSocketReadyRead()
{
    // Tells updateTimeout() that bytes came in, which prolongs only the wait for a silent body.
    updateTimeout(true);
}

void ServerSocketHandler::onTcpSocketSent()
{
    // Any progress restarts the wait, so a slow peer keeps its connection as long as it goes on
    // taking bytes.
    if (m_timeoutKind == TimeoutKind::AnswerUnread)
        m_timer->start(m_server->timeouts().keepAliveIdleMs);
}

void ServerSocketHandler::onTimeout()
{
    switch (m_timeoutKind) {
    case TimeoutKind::Head: {
        static LogRateLimiter limiter(QStringLiteral("Incomplete HTTP request heads"));
        if (limiter.allow())
            qWarning().noquote() << "Request head not complete within" << m_server->timeouts().headMs << "ms, closing";
        break;
    }
    case TimeoutKind::BodySilence: {
        static LogRateLimiter limiter(QStringLiteral("Silent HTTP request bodies"));
        if (limiter.allow())
            qWarning().noquote() << "Request body silent for" << m_server->timeouts().bodySilenceMs << "ms, closing";
        break;
    }
    case TimeoutKind::KeepAliveIdle:
        qDebug().noquote() << "Connection idle for" << m_server->timeouts().keepAliveIdleMs << "ms, closing";
        break;
    case TimeoutKind::AnswerUnread: {
        static LogRateLimiter limiter(QStringLiteral("Unread HTTP answers"));
        if (limiter.allow())
            qWarning().noquote() << "HTTP answer not read for" << m_server->timeouts().keepAliveIdleMs
                                 << "ms, closing; unsent bytes:" << unsentBytes();
        // What waits cannot be sent: the connection goes with it.
        m_isClosing = true;
        m_timeoutKind = TimeoutKind::None;
        m_requestTimer->stop();
        m_rateTimer->stop();
        m_reader->stop();
        // abort() drops the unsent bytes. closeConnection() would wait for them and start this
        // same timeout again.
        m_socket->abort();
        return;
    }
    case TimeoutKind::None:
        return;
    }
    closeConnection();
}

void ServerSocketHandler::onRequestTimeout()
{
    static LogRateLimiter limiter(QStringLiteral("Slow requests of unauthenticated peers"));
    if (limiter.allow())
        qDebug().noquote() << "Request of an unauthenticated peer not complete within"
                           << m_server->timeouts().unauthenticatedRequestMs << "ms of its first byte, closing";
    // Unlike the silence timer, this one is not restarted by arriving bytes, so a peer cannot
    // stretch a request by trickling it.
    closeConnection();
}

void ServerSocketHandler::onBodyRateWindowEnd()
{
    const HttpServerTimeouts& timeouts = m_server->timeouts();
    const qint64 received = m_reader->bodyBytesRead() - m_windowStartBodyBytes;
    // Compares without dividing, so nothing is rounded away, and in 64 bits. With a minimum of
    // 1000 bytes/s and a window of 5000 ms, 4999 bytes give 4999000 < 5000000 and close the
    // connection; 5000 bytes pass.
    if (received * 1000 < qint64(timeouts.minBodyBytesPerSecond) * timeouts.bodyRateWindowMs) {
        static LogRateLimiter limiter(QStringLiteral("Slow HTTP request bodies"));
        if (limiter.allow())
            qDebug().noquote() << "Request body slower than" << timeouts.minBodyBytesPerSecond << "bytes/s over"
                               << timeouts.bodyRateWindowMs << "ms, closing";
        closeConnection();
        return;
    }
    // Each window starts from the present count, so a fast stretch earns no credit for a later
    // slow one.
    m_windowStartBodyBytes = m_reader->bodyBytesRead();
    m_rateTimer->start(timeouts.bodyRateWindowMs);
}

// Looks only at the first exchange whose context still exists. If the second request is answered
// before the first, its answer waits until the first has been written; the writer's finished()
// then leads back here.
void ServerSocketHandler::writeNext()
{
    if (m_isClosing || m_writer->isBusy())
        return;
    while (!m_exchanges.isEmpty()) {
        Exchange& exchange = m_exchanges.first();
        if (exchange.context.isNull()) {
            m_exchanges.removeFirst();
            continue;
        }
        // Copied out of the exchange, because removing the first entry leaves the reference
        // dangling.
        HttpRequestContext* context = exchange.context;
        if (context->response()->isReleased()) {
            m_exchanges.removeFirst();
            const bool bodyComplete = context->request()->body()->isReadyRead();
            // The exchange has left the queue, so heldAnswerBytes() would no longer see this body;
            // it is counted here until the writer has finished.
            m_writingAnswerBytes = bodyBytesInMemory(context->response());
            // Keep-alive is allowed only with the body fully received; otherwise its remaining
            // bytes would stand where the next request should begin.
            if (!m_writer->start(context, bodyComplete))
                onHttpResponseStreamWriterError();
            return;
        }
        // The peer may send the body once the head has been accepted and every earlier answer is out.
        if (exchange.expectsContinue && !exchange.isContinueSent && exchange.isAnnounced
            && !context->isRequestBodyHeld() && !context->request()->body()->isReadyRead()) {
            // Set before the write, so that later passes through here do not send it twice. A
            // partial write would garble the stream, so it closes the connection.
            exchange.isContinueSent = true;
            if (m_socket->write(ContinueText) != ContinueText.size())
                closeConnection();
        }
        return;
    }
}

// Decides whether the reader runs. Call it after a change of the queue, of a hold or of the held
// answers; nothing else in this class resumes a paused reader.
void ServerSocketHandler::updateReading()
{
    if (m_reader->isStopped())
        return;
    bool held = false;
    if (m_reader->isInBody() && !m_exchanges.isEmpty()) {
        // Requests are queued as they are read, so only the last exchange can belong to the body
        // now coming in; the comparison rules out an older one.
        const HttpRequestContext* last = m_exchanges.last().context;
        const bool isCurrent = last != nullptr && last->request() == m_reader->currentRequest();
        held = isCurrent && last->isRequestBodyHeld();
        // A body that waited for the check of its requester: the check is over once it is resumed unanswered.
        if (isCurrent && !held && m_reader->isRequesterPending() && !last->response()->isReady()) {
            const bool vouched = last->isRequesterAuthenticated();
            m_reader->settleRequester(vouched);
            // Settling can stop the reader, for which neither the buffer bound nor the pause
            // matters any more.
            if (m_reader->isStopped())
                return;
            m_socket->setReadBufferSize(vouched ? ReadBufferSize : UnauthenticatedReadBufferSize);
        }
    }
    // A full queue stops the next request, not the body of the one being read.
    const bool paused = held
                        || (!m_reader->isInBody()
                            && (m_exchanges.size() >= MaxWaitingAnswers || heldAnswerBytes() > MaxHeldAnswerBytes));
    if (paused != m_reader->isPaused())
        m_reader->setPaused(paused);
}

// True while an unanswered request is complete or its body is held. The next move is then the
// application's, so the peer must not be timed out for silence.
bool ServerSocketHandler::applicationHoldsRequest() const
{
    for (const Exchange& exchange : m_exchanges) {
        const HttpRequestContext* context = exchange.context;
        if (context != nullptr && !context->response()->isReady()
            && (context->isRequestBodyHeld() || context->request()->body()->isReadyRead()))
            return true;
    }
    return false;
}

qint64 ServerSocketHandler::unsentBytes() const
{
    const auto* standIn = qobject_cast<const WorkerThreadSocket*>(m_socket);
    return HttpResponseStreamWriter::pendingBytes(m_socket) + (standIn != nullptr ? standIn->answerBodyBytesToCome() : 0);
}

// Adds up the in-memory bodies of the answer being written and of those ready in the queue. Bodies
// read from a file count as zero.
qint64 ServerSocketHandler::heldAnswerBytes() const
{
    qint64 bytes = m_writingAnswerBytes;
    for (const Exchange& exchange : m_exchanges) {
        const HttpRequestContext* context = exchange.context;
        if (context != nullptr && context->response()->isReady())
            bytes += bodyBytesInMemory(context->response());
    }
    return bytes;
}

// Brings the timers in line with the present state and can be called at any time: an unchanged
// state leaves a running timer alone. The order of the tests is their priority, so an answer being
// written outranks a body being read.
void ServerSocketHandler::updateTimeout(bool bytesArrived)
{
    TimeoutKind kind = TimeoutKind::KeepAliveIdle;
    if (m_isDisconnected)
        kind = TimeoutKind::None;
    // However long the application holds a later request, and when the connection closes after
    // what it has written: the answer waits for the peer.
    else if (m_writer->isBusy() || (m_isClosing && HttpResponseStreamWriter::pendingBytes(m_socket) > 0))
        kind = TimeoutKind::AnswerUnread;
    else if (m_isClosing || m_reader->isStopped() || applicationHoldsRequest())
        kind = TimeoutKind::None;
    else if (m_reader->isInBody())
        kind = TimeoutKind::BodySilence;
    else if (m_reader->hasHeadStarted())
        kind = TimeoutKind::Head;

    // Arriving bytes restart only the body timer. With a head limit of 10 s, a peer sending one
    // header byte per second is still closed after 10 s, while each piece of a body begins its
    // silence limit anew.
    const bool restart = kind != m_timeoutKind || (kind == TimeoutKind::BodySilence && bytesArrived);
    m_timeoutKind = kind;
    // Runs ahead of the early returns, because these timers must also stop or go on when the main
    // timer needs no change.
    updateRequestTimers(kind);
    if (kind == TimeoutKind::None) {
        m_timer->stop();
        return;
    }
    if (!restart)
        return;
    const HttpServerTimeouts& timeouts = m_server->timeouts();
    // An unread answer shares the idle limit; onTcpSocketSent() restarts it with the same value.
    m_timer->start(kind == TimeoutKind::Head          ? timeouts.headMs
                   : kind == TimeoutKind::BodySilence ? timeouts.bodySilenceMs
                                                      : timeouts.keepAliveIdleMs);
}

// Times the request being read in one of two ways: a total limit for a requester not
// authenticated, a minimum body rate for an authenticated one.
void ServerSocketHandler::updateRequestTimers(TimeoutKind kind)
{
    const HttpServerTimeouts& timeouts = m_server->timeouts();
    HttpRequestImpl* current = m_reader->currentRequest();
    // A new request, or none, voids what was measured for the previous one and brings back the
    // full time limit.
    if (current != m_timedRequest) {
        m_timedRequest = current;
        m_requestTimer->stop();
        m_rateTimer->stop();
        m_requestRemainingMs = timeouts.unauthenticatedRequestMs;
    }
    const bool reading = current != nullptr && (kind == TimeoutKind::Head || kind == TimeoutKind::BodySilence);
    const bool vouched = reading && isCurrentRequesterAuthenticated();
    // The time left is kept while the application holds the request or an answer is written.
    if (reading && !vouched) {
        if (!m_requestTimer->isActive())
            m_requestTimer->start(qMax(m_requestRemainingMs, 0));
    } else if (m_requestTimer->isActive()) {
        // Saves the time left across a pause. With a limit of 10000 ms and 4000 ms used when the
        // application holds the body, the timer later resumes with 6000 ms.
        m_requestRemainingMs = m_requestTimer->remainingTime();
        m_requestTimer->stop();
    }
    if (vouched && kind == TimeoutKind::BodySilence) {
        if (!m_rateTimer->isActive()) {
            // The rate window starts afresh after each interruption, so time in which the reader
            // was held does not count as slowness.
            m_windowStartBodyBytes = m_reader->bodyBytesRead();
            m_rateTimer->start(timeouts.bodyRateWindowMs);
        }
    } else {
        m_rateTimer->stop();
    }
}

bool ServerSocketHandler::isCurrentRequesterAuthenticated() const
{
    // While a head is still being read its request has no exchange, so it counts as not
    // authenticated and runs under the total limit.
    if (m_exchanges.isEmpty())
        return false;
    const HttpRequestContext* last = m_exchanges.last().context;
    return last != nullptr && last->request() == m_reader->currentRequest() && last->isRequesterAuthenticated();
}

// The pointer is valid only until the queue changes.
ServerSocketHandler::Exchange* ServerSocketHandler::exchangeOf(const HttpRequestContext* context)
{
    for (Exchange& exchange : m_exchanges) {
        if (exchange.context == context)
            return &exchange;
    }
    return nullptr;
}

// Stops reading and timing, then lets the socket send what it still holds before it disconnects.
// May be called repeatedly; after the disconnect it does no more than stop the timers and the
// reader.
void ServerSocketHandler::closeConnection()
{
    m_isClosing = true;
    m_timer->stop();
    m_timeoutKind = TimeoutKind::None;
    m_requestTimer->stop();
    m_rateTimer->stop();
    m_reader->stop();
    if (m_isDisconnected)
        return;
    m_socket->readAll();
    // May emit disconnected() before it returns, so m_isDisconnected is tested again below. With
    // bytes still pending, updateTimeout() chooses AnswerUnread and thereby bounds the wait.
    m_socket->disconnectFromHost();
    // The close waits for what is unsent, as long as the peer takes some of it.
    if (!m_isDisconnected)
        updateTimeout(false);
}

}  // namespace http_server_core_impl
