/*
 * Reads requests one after another from a device by passing its bytes through a chain of stages:
 * request line, headers, body. One loop drives the chain until bytes run out, reading is paused or
 * the stage is gone. A request is announced once its head is read, before its body need be
 * complete, and the body signals readyRead at its end. Heads and bodies prepared by the socket's
 * thread replace the matching stages. A refusal ends reading through stop, while an error discards
 * the waiting bytes and starts afresh.
 */
#include "HttpRequestStreamReader.h"

#include "HttpContentCollectedBodyReader.h"
#include "HttpRequestImpl.h"
#include "HttpRequestHeadScanner.h"
#include "HttpRequestMultipartRawBody.h"
#include "HttpRequestRawBody.h"
#include "HttpUnauthenticatedBodyPool.h"
#include "WorkerThreadSocket.h"

#include <QIODevice>
#include <QScopedValueRollback>
#include <QTcpSocket>
#include <QTimer>

namespace http_server_core_impl {

HttpRequestStreamReader::HttpRequestStreamReader(QIODevice* device, QObject* parent)
    : QObject(parent)
    , m_device(device)
    , m_standIn(qobject_cast<WorkerThreadSocket*>(device))
{
    reset();
    connect(device, &QIODevice::readyRead, this, &HttpRequestStreamReader::onTcpSocketReadyRead);
    // Bytes that are there already bring no readyRead.
    if (device->bytesAvailable() > 0)
        setPaused(false);
}

HttpRequestStreamReader::~HttpRequestStreamReader() = default;

void HttpRequestStreamReader::reset()
{
    m_stage.reset();
    // A request that a receiver has given another parent is no longer the reader's to delete.
    if (m_request && m_request->parent() == this)
        m_request->deleteLater();
    m_request = new HttpRequestImpl(qobject_cast<QTcpSocket*>(m_device), this);
    m_stage = std::make_unique<HttpContentRequestLineReader>();
}

void HttpRequestStreamReader::raiseError()
{
    // Where the next request starts is unknown after an error, so the waiting input is dropped.
    // The reader is back at a request line before receivers hear of the error.
    m_device->readAll();
    reset();
    emit error();
}

void HttpRequestStreamReader::setPaused(bool paused)
{
    m_isPaused = paused;
    if (!paused)
        scheduleRead();
}

void HttpRequestStreamReader::scheduleRead()
{
    // A pass that is running goes on by itself once the receiver of its announcement resumes.
    if (m_isPaused || m_isReadScheduled || m_isReading)
        return;
    m_isReadScheduled = true;
    // Deferred to the event loop, so the caller's code finishes before signals go out. The flag
    // folds repeated calls into one pass.
    QTimer::singleShot(0, this, [this]() {
        m_isReadScheduled = false;
        onTcpSocketReadyRead();
    });
}

void HttpRequestStreamReader::stop()
{
    m_stage.reset();
    if (m_request && m_request->parent() == this)
        m_request->deleteLater();
    m_request = nullptr;
}

bool HttpRequestStreamReader::isInHead() const
{
    return m_stage != nullptr && m_stage->type() != HttpContentAbstractReader::Body;
}

bool HttpRequestStreamReader::hasHeadStarted() const
{
    if (m_stage == nullptr)
        return false;
    if (m_stage->type() == HttpContentAbstractReader::Headers)
        return true;
    // Between requests the stage is also a request line, so waiting bytes tell whether a new head
    // has begun.
    return m_stage->type() == HttpContentAbstractReader::RequestLine && m_device->bytesAvailable() > 0;
}

bool HttpRequestStreamReader::isInBody() const
{
    return m_stage != nullptr && m_stage->type() == HttpContentAbstractReader::Body;
}

void HttpRequestStreamReader::onTcpSocketReadyRead()
{
    // A receiver of the announcements that runs an event loop must not start a second pass.
    if (m_isReading)
        return;
    QScopedValueRollback<bool> reading(m_isReading, true);
    // Checked again after each announcement, since a receiver may have paused or stopped the
    // reader meanwhile.
    while (m_stage != nullptr && !m_isPaused) {
        // A head read ahead in the socket's thread is taken as it is.
        HttpRequestHeadValue head;
        // Asked for at a request line, so a prepared head can't replace one whose headers are
        // already being read here.
        if (m_standIn != nullptr && m_stage->type() == HttpContentAbstractReader::RequestLine
            && m_standIn->takeReadHead(&head)) {
            m_request->setHttpMethod(head.method);
            m_request->setUri(head.target);
            m_request->setHttpVersion(head.version);
            m_request->setHttpHeaders(head.headers);
            if (!startBody(&head))
                return;
            continue;
        }
        const int status = m_stage->type() == HttpContentAbstractReader::Body ? readBody() : m_stage->read(m_device);
        if (status == BodyRefused) {
            refuseBody();
            return;
        }
        if (status != HttpContentAbstractReader::StatusOk) {
            raiseError();
            return;
        }
        if (!m_stage->atEnd())
            return;
        switch (m_stage->type()) {
        case HttpContentAbstractReader::RequestLine: {
            const auto* line = static_cast<HttpContentRequestLineReader*>(m_stage.get());
            m_request->setHttpMethod(line->method());
            m_request->setUri(line->requestTarget());
            m_request->setHttpVersion(line->version());
            m_stage = std::make_unique<HttpContentHeadersReader>();
            break;
        }
        case HttpContentAbstractReader::Headers:
            m_request->setHttpHeaders(static_cast<HttpContentHeadersReader*>(m_stage.get())->headers());
            if (!startBody())
                return;
            break;
        case HttpContentAbstractReader::Body: {
            const QPointer<HttpRequestImpl> complete = m_request;
            // Cleared first, so that reset doesn't delete the finished request. The next request
            // and its stage are in place when receivers get the signal.
            m_request = nullptr;
            reset();
            if (complete)
                emit complete->body()->readyRead();
            break;
        }
        }
    }
}

// Picks the body stage, decides on refusal, takes the bytes at hand and announces the request, in
// that order. False tells the loop to leave, as the request was refused or failed.
bool HttpRequestStreamReader::startBody(const HttpRequestHeadValue* readHead)
{
    m_stage = HttpContentAbstractBodyReader::createFrom(m_request);
    // The socket's thread collects the body of a head it read ahead.
    auto* rawBody = qobject_cast<HttpRequestRawBody*>(m_request->body());
    auto* multipartBody = qobject_cast<HttpRequestMultipartRawBody*>(m_request->body());
    if (readHead != nullptr && readHead->bodyLength > 0 && m_stage != nullptr) {
        // The collected body replaces the reading stage when its length agrees with the one the
        // request expects; otherwise the stage from createFrom stays.
        if (!readHead->isMultipart && rawBody != nullptr && rawBody->expectedSize() == readHead->bodyLength)
            m_stage = std::make_unique<HttpContentCollectedBodyReader>(rawBody, m_standIn, readHead->offset);
        else if (readHead->isMultipart && multipartBody != nullptr)
            m_stage = std::make_unique<HttpContentCollectedMultipartBodyReader>(multipartBody, m_standIn,
                                                                                readHead->offset, readHead->bodyLength);
    }
    // Asked before a missing stage counts as an error, because a transfer coding can leave no
    // stage and still be answered with 411.
    if (const int refusal = refusalStatusCode()) {
        refuse(refusal);
        return false;
    }
    if (m_stage == nullptr) {
        raiseError();
        return false;
    }
    // Body bytes that came with the head are taken before it is announced.
    const int status = readBody();
    if (status == BodyRefused) {
        refuse(503);
        return false;
    }
    if (status != HttpContentAbstractReader::StatusOk) {
        raiseError();
        return false;
    }
    emit httpRequestReady(m_request);
    return true;
}

// Gives the status to refuse the request with, or 0 to go on. It also settles whether the
// requester is known or pending, so startBody must call it before readBody.
int HttpRequestStreamReader::refusalStatusCode()
{
    const HttpHeaders& headers = m_request->headers();
    // A transfer coding is answered, not read; with a declared length as well the request is
    // refused as any framing that two peers may read differently.
    if (m_stage == nullptr) {
        return headers.contains(QStringLiteral("Transfer-Encoding")) && !headers.contains(QStringLiteral("Content-Length"))
                   ? 411
                   : 0;
    }
    const auto* body = qobject_cast<HttpRequestRawBody*>(m_request->body());
    if (body != nullptr && m_bodyLimits.maxInMemoryBodyLength > 0
        && body->expectedSize() > m_bodyLimits.maxInMemoryBodyLength)
        return 413;
    m_request->setRequesterKnown(!m_classifier || m_classifier(m_request));
    // A multipart body counts as one to read, whatever it declares.
    const bool hasBody = body == nullptr || body->expectedSize() > 0;
    // The decision on the body is put off: 0 lets the request be announced while readBody leaves
    // the bytes alone, until settleRequester has the answer.
    if (!m_request->isRequesterKnown() && hasBody && m_requesterCheck && m_requesterCheck(m_request)) {
        m_request->setRequesterPending(true);
        return 0;
    }
    return bodyRefusalStatusCode();
}

// Applies the limits that depend on the requester: a known one reserves memory for the declared
// size, another is bound by the length limit and the pool. For a pending requester,
// settleRequester calls it later.
int HttpRequestStreamReader::bodyRefusalStatusCode()
{
    const HttpHeaders& headers = m_request->headers();
    auto* body = qobject_cast<HttpRequestRawBody*>(m_request->body());
    qint64 length = body != nullptr ? body->expectedSize() : 0;
    if (m_request->isRequesterKnown()) {
        if (body == nullptr || length == 0)
            return 0;
        // A budget of 0 sets no limit, and nothing is reserved then.
        if (m_bodyLimits.inMemoryBodyBudget > 0 && !body->reserveInMemoryBudget(m_bodyLimits.inMemoryBodyBudget))
            return 503;
        return 0;
    }
    // A stranger's body: bounded at its head by what it declares, then held by what it brings.
    if (body == nullptr && !HttpContentAbstractBodyReader::multipartBodyLength(m_request->method().value(), headers, &length))
        return 411;
    if (m_bodyLimits.maxUnauthenticatedBodyLength > 0 && length > m_bodyLimits.maxUnauthenticatedBodyLength)
        return 413;
    if (length == 0)
        return 0;
    const QTcpSocket* socket = m_request->tcpSocket();
    const QString source = socket != nullptr ? HttpUnauthenticatedBodyPool::sourceOf(socket->peerAddress()) : QString();
    // Nothing is entered yet; readBody charges the pool as bytes are read.
    if (!HttpUnauthenticatedBodyPool::hasRoom(source, m_bodyLimits))
        return 503;
    m_request->setPoolSource(source);
    return 0;
}

void HttpRequestStreamReader::refuse(int statusCode)
{
    m_stage.reset();
    // Receivers get a body object even when none was made for the request.
    if (m_request->body() == nullptr)
        m_request->setBody(new HttpRequestRefusedBody());
    m_request->setRefusalStatusCode(statusCode);
    const QPointer<HttpRequestImpl> refused = m_request;
    emit httpRequestReady(refused);
    // Comes after the signal, so a request that a receiver has given another parent survives,
    // while one left with the reader is deleted.
    stop();
}

void HttpRequestStreamReader::settleRequester(bool vouched)
{
    if (!isRequesterPending())
        return;
    m_request->setRequesterPending(false);
    m_request->setRequesterKnown(vouched);
    if (const int refusal = bodyRefusalStatusCode()) {
        refuseBody(refusal);
        return;
    }
    // What arrived meanwhile waits in the device.
    scheduleRead();
}

void HttpRequestStreamReader::refuseBody(int statusCode)
{
    m_stage.reset();
    m_request->setRefusalStatusCode(statusCode);
    // Kept because stop clears m_request. The deletion stop asks for is deferred, so receivers can
    // still use the request during the signal.
    const QPointer<HttpRequestImpl> refused = m_request;
    stop();
    if (refused)
        emit bodyRefused(refused);
}

int HttpRequestStreamReader::readBody()
{
    // Reports success with nothing read: the bytes stay in the device until the requester is
    // settled.
    if (isRequesterPending())
        return HttpContentAbstractReader::StatusOk;
    const qint64 before = m_device->bytesAvailable();
    const int status = m_stage->read(m_device);
    // The drop in available bytes tells what the stage took: 500 before and 200 after make 300.
    // Should more arrive during the read than was taken, the count is 0, not negative.
    const qint64 taken = qMax<qint64>(0, before - m_device->bytesAvailable());
    m_bodyBytesRead += taken;
    // The bytes are in the body already; they go with it at the refusal.
    if (status == HttpContentAbstractReader::StatusOk && m_request != nullptr && !m_request->takeBodyBytes(taken, m_bodyLimits))
        return BodyRefused;
    return status;
}

}  // namespace http_server_core_impl
