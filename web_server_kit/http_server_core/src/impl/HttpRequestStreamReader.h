#pragma once

#include "HttpContentReaders.h"
#include "HttpRequestImpl.h"
#include "HttpServer.h"

#include <QObject>
#include <QPointer>
#include <memory>

class HttpRequest;
class QIODevice;
class WorkerThreadSocket;

namespace http_server_core_impl {

struct HttpRequestHeadValue;

// Reads one request after the other from a connection's device through the stages: request
// line, headers, body. It announces each request at its head, and completes it by emitting
// its body's readyRead(). A request is the reader's child until someone adopts it. A request it
// refuses at its head (a transfer coding, an in-memory body over the limits) is announced with
// its refusal status and an unread body, and the reader stops. So is one whose body's bytes no
// longer fit in the unauthenticated pool, through bodyRefused() once it has been announced, and
// one whose body waited for the check of its requester and does not fit the limits then.
class HttpRequestStreamReader : public QObject
{
    Q_OBJECT

public:
    // The device is a connection's socket, or for parsing alone any sequential device.
    HttpRequestStreamReader(QIODevice* device, QObject* parent);
    ~HttpRequestStreamReader() override;

    // Bounds of the in-memory bodies of the requests read from now on; none by default.
    void setBodyLimits(const HttpServerBodyLimits& limits) { m_bodyLimits = limits; }
    // Tells the requests whose requester is known at the head from the others; without one
    // every requester counts as known.
    void setRequesterClassifier(const HttpServer::RequesterClassifier& classifier) { m_classifier = classifier; }
    // Tells, among the others, the requests whose body waits for the application's check.
    void setRequesterCheck(const HttpServer::RequesterCheck& check) { m_requesterCheck = check; }

    // Drops the current stage and request and starts a new request.
    void reset();
    // Discards what the device holds, resets and emits error().
    void raiseError();
    // No further bytes are taken until resumed; a resume reads what is waiting on the next pass.
    void setPaused(bool paused);
    bool isPaused() const { return m_isPaused; }
    // Takes nothing more, for good.
    void stop();
    bool isStopped() const { return m_stage == nullptr; }

    // The request being read; none once stopped.
    HttpRequestImpl* currentRequest() const { return m_request; }
    // Reading a request line or headers with at least one byte of them received.
    bool isInHead() const;
    bool hasHeadStarted() const;
    bool isInBody() const;
    // Body bytes taken from the device since the reader was made.
    qint64 bodyBytesRead() const { return m_bodyBytesRead; }
    // The current request's body waits for the check of its requester's credentials.
    bool isRequesterPending() const { return m_request != nullptr && m_request->isRequesterPending(); }
    // Ends that wait: the body is read from now on, bounded as a known requester's when vouched
    // for, else as a stranger's; one that does not fit is refused through bodyRefused().
    void settleRequester(bool vouched);

signals:
    // The head of a request has been read and its body stage exists; the body may be incomplete.
    void httpRequestReady(HttpRequest* request);
    void error();
    // An announced request whose body no longer fits, its refusal status set; the reader has stopped.
    void bodyRefused(HttpRequest* request);

public slots:
    void onTcpSocketReadyRead();

private:
    // The refusal status of the current request by the transfer coding and the body limits; 0 to read it.
    int refusalStatusCode();
    // The same by the body limits of its requester, known or a stranger.
    int bodyRefusalStatusCode();
    // Moves on to the body of the request whose head has been read and announces it; false
    // when the request was refused or the reader failed instead.
    // readHead: the head as the socket's thread read it ahead, when it was.
    bool startBody(const HttpRequestHeadValue* readHead = nullptr);
    void refuse(int statusCode);
    // The refusal of an announced request whose body does not fit (503 at the bytes beyond).
    void refuseBody(int statusCode = 503);
    void scheduleRead();
    // StatusOk, the stage's failure, or BodyRefused for bytes beyond the unauthenticated pool.
    int readBody();
    static constexpr int BodyRefused = -1;

    QIODevice* m_device;
    // The device when it stands in for a socket that reads request heads ahead.
    WorkerThreadSocket* m_standIn;
    HttpServerBodyLimits m_bodyLimits;
    HttpServer::RequesterClassifier m_classifier;
    HttpServer::RequesterCheck m_requesterCheck;
    qint64 m_bodyBytesRead = 0;
    QPointer<HttpRequestImpl> m_request;
    std::unique_ptr<HttpContentAbstractReader> m_stage;
    bool m_isPaused = false;
    bool m_isReading = false;
    bool m_isReadScheduled = false;
};

}  // namespace http_server_core_impl
