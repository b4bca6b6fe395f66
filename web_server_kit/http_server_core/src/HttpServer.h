#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class HttpRequest;
class HttpRequestContext;
class HttpSession;
class QTcpSocket;

namespace http_server_core_impl {
class HttpSessionPool;
class ServerSocketHandler;
}  // namespace http_server_core_impl

// Time-outs of a connection: no time-out runs while the application holds a request or an
// answer is being written.
struct HttpServerTimeouts
{
    // From the first byte of a request line to the end of its header block.
    int headMs = 30000;
    // Between two bytes of a body that is being read.
    int bodySilenceMs = 60000;
    // An open connection with no request under way.
    int keepAliveIdleMs = 60000;
    int sessionSweepIntervalMs = 60000;
};

// The HTTP/1.1 server: takes connected sockets, announces their requests and writes the
// answers in request order. Must outlive its connections; its destructor closes those still open.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    // Sessions unused this long go at the next sweep.
    static constexpr qint64 SessionLifetimeMs = 1800000;

    explicit HttpServer(QObject* parent = nullptr);
    ~HttpServer() override;

    virtual HttpRequestContext* createHttpRequestContext(HttpRequest* request);
    virtual HttpSession* createHttpSession(HttpRequestContext* context);

    // The session of the request's "SessionId" cookie, or a new one with its cookie on the response.
    HttpSession* getOrCreateHttpSession(HttpRequestContext* context);

    void setTimeouts(const HttpServerTimeouts& timeouts);
    const HttpServerTimeouts& timeouts() const { return m_timeouts; }
    // UTC milliseconds of the session times; the system clock unless replaced.
    void setClock(const std::function<qint64()>& clock);
    qint64 currentUtcMillis() const { return m_clock(); }

    http_server_core_impl::HttpSessionPool* sessionPool() const { return m_sessionPool; }

public slots:
    // Owns the socket from now on: a connected plain socket, or a QSslSocket whose handshake is done.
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
    std::function<qint64()> m_clock;
};
