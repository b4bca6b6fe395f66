#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class HttpRequest;
class HttpRequestContext;
class HttpResponse;
class QHostAddress;
class HttpSession;
class QTcpSocket;

namespace http_server_core_impl {
class HttpSessionPool;
class ServerSocketHandler;
}  // namespace http_server_core_impl

// Time-outs of a connection: while the application holds a request, none runs but that of an
// answer written before it.
struct HttpServerTimeouts
{
    // From the first byte of a request line to the end of its header block.
    int headMs = 30000;
    // Between two bytes of a body that is being read.
    int bodySilenceMs = 60000;
    // An open connection with no request under way; also an answer being written (or the rest of
    // what a closing connection has written) of which the peer takes nothing for as long: the
    // connection is aborted with what it holds.
    int keepAliveIdleMs = 60000;
    int sessionSweepIntervalMs = 60000;
    // From the first byte of a request line to the end of its body, until the application
    // vouches for the requester (HttpRequestContext::setRequesterAuthenticated).
    int unauthenticatedRequestMs = 30000;
    // The body of a vouched-for requester brings at least minBodyBytesPerSecond on average over
    // each window of this length.
    int bodyRateWindowMs = 30000;
    int minBodyBytesPerSecond = 1024;
};

// Bounds of the bodies read into memory (every body but a multipart one, which streams into
// files), set by the server's owner; 0 is no bound beyond the framing bound of the reader.
struct HttpServerBodyLimits
{
    // A longer declared length is answered 413 at its head, before any byte of it is read.
    qint64 maxInMemoryBodyLength = 0;
    // What the bodies held in memory by all servers of the process declare together; a request
    // that does not fit is answered 503 with "Retry-After" at its head. Only requests whose
    // requester is known at the head, or vouched for before its body is read, count against it.
    qint64 inMemoryBodyBudget = 0;
    // Bounds of a request whose requester is not known at its head (see setRequesterClassifier):
    // a longer declared length, multipart bodies included, is answered 413 at its head, a
    // multipart body without one 411.
    qint64 maxUnauthenticatedBodyLength = 0;
    // What the bodies of such requests of all servers hold together, by the bytes received, not
    // declared, and what those of one source address hold: a body that does not fit is answered
    // 503 with "Retry-After", at its head when nothing more fits, else at the bytes beyond.
    qint64 unauthenticatedBodyPool = 0;
    qint64 unauthenticatedBodyPoolPerAddress = 0;
};

// The HTTP/1.1 server: takes connected sockets, announces their requests and writes the
// answers in request order. Must outlive its connections; its destructor closes those still open.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    // Sessions unused this long go at the next sweep.
    static constexpr qint64 SessionLifetimeMs = 1800000;
    // Live sessions at most; beyond, the least recently used goes.
    static constexpr int MaxSessions = 10000;
    // The bounds an owner facing untrusted peers sets with setBodyLimits().
    static constexpr qint64 MaxInMemoryBodyLength = 16777216;
    static constexpr qint64 InMemoryBodyBudget = 268435456;
    static constexpr qint64 MaxUnauthenticatedBodyLength = 65536;
    static constexpr qint64 UnauthenticatedBodyPool = 16777216;
    static constexpr qint64 UnauthenticatedBodyPoolPerAddress = 1048576;
    // Seconds of the "Retry-After" of a body refused for the budget.
    static constexpr int BodyBudgetRetryAfterSeconds = 5;

    explicit HttpServer(QObject* parent = nullptr);
    ~HttpServer() override;

    // A context whose sessions come from sessionPool().
    virtual HttpRequestContext* createHttpRequestContext(HttpRequest* request);
    // A new, parentless session for the pool.
    virtual HttpSession* createHttpSession();

    void setTimeouts(const HttpServerTimeouts& timeouts);
    const HttpServerTimeouts& timeouts() const { return m_timeouts; }
    // Applies to connections handed over from now on.
    void setBodyLimits(const HttpServerBodyLimits& limits) { m_bodyLimits = limits; }
    const HttpServerBodyLimits& bodyLimits() const { return m_bodyLimits; }
    // Whether the request names a requester the application knows (a live session, say): asked
    // once per head, on this server's thread, before the head is announced, and without waiting.
    // Without one every requester counts as known. Applies to connections handed over from now on.
    using RequesterClassifier = std::function<bool(const HttpRequest* request)>;
    void setRequesterClassifier(const RequesterClassifier& classifier) { m_requesterClassifier = classifier; }
    const RequesterClassifier& requesterClassifier() const { return m_requesterClassifier; }
    // Whether a request whose requester is not known at its head brings credentials the
    // application checks before it takes the body (a password, say): such a request's body is
    // neither bounded nor pooled as a stranger's at the head but left unread while the application
    // holds it (HttpRequestContext::holdRequestBody when announced), and never read when it is
    // answered meanwhile. Once resumed, or not held, it counts as a known requester's when the
    // application vouched for the requester (HttpRequestContext::setRequesterAuthenticated), else
    // as a stranger's. Asked after the classifier, for requests with a body; applies to
    // connections handed over from now on.
    using RequesterCheck = std::function<bool(const HttpRequest* request)>;
    void setRequesterCheck(const RequesterCheck& check) { m_requesterCheck = check; }
    const RequesterCheck& requesterCheck() const { return m_requesterCheck; }
    // Completes the answer to a request this server refuses by itself (a transfer coding, a body
    // over the bounds or beyond the budgets, an unknown expectation): its status, "Connection:
    // close" and any "Retry-After" are set; the function may add headers and a body, and does
    // not send. Without one the answer has no body.
    using RefusalAnswer = std::function<void(const HttpRequest* request, HttpResponse* response)>;
    void setRefusalAnswer(const RefusalAnswer& answer) { m_refusalAnswer = answer; }
    const RefusalAnswer& refusalAnswer() const { return m_refusalAnswer; }
    // The directory the parts of multipart bodies are written to, for every server of the
    // process from the next part on: the system's temporary directory unless set. The owner
    // clears it of what a process that ended without cleaning up left.
    static void setPartFileDirectory(const QString& path);
    static QString partFileDirectory();
    // UTC milliseconds of the session times; the system clock unless replaced.
    void setClock(const std::function<qint64()>& clock);
    qint64 currentUtcMillis() const { return m_clock(); }

    http_server_core_impl::HttpSessionPool* sessionPool() const { return m_sessionPool; }
    // What the bodies of requests whose requester was not known hold now, in all servers of the
    // process, and those from one source address.
    static qint64 unauthenticatedBodyBytesHeld();
    static qint64 unauthenticatedBodyBytesHeldFrom(const QHostAddress& source);

public slots:
    // Owns the socket from now on: a connected plain socket, a QSslSocket whose handshake is done,
    // or the WorkerThreadSocket of either.
    void handleIncomingConnection(QTcpSocket* socket);

signals:
    // A request whose head has been read; its body may still be coming.
    void httpRequestHead(HttpRequestContext* context);
    // A request with its complete body, unless it was answered at its head.
    void httpRequest(HttpRequestContext* context);

private:
    http_server_core_impl::HttpSessionPool* m_sessionPool;
    QList<QPointer<http_server_core_impl::ServerSocketHandler>> m_handlers;
    HttpServerTimeouts m_timeouts;
    HttpServerBodyLimits m_bodyLimits;
    std::function<qint64()> m_clock;
    RequesterClassifier m_requesterClassifier;
    RequesterCheck m_requesterCheck;
    RefusalAnswer m_refusalAnswer;
};
