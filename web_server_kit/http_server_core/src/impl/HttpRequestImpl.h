#pragma once

#include "HttpRequest.h"

struct HttpServerBodyLimits;

#include <QPointer>
#include <QTcpSocket>

namespace http_server_core_impl {

// A request as the request reader fills it: request line, headers, body.
class HttpRequestImpl : public HttpRequest
{
    Q_OBJECT

public:
    explicit HttpRequestImpl(QTcpSocket* socket, QObject* parent = nullptr);
    ~HttpRequestImpl() override;

    QTcpSocket* tcpSocket() const override { return m_socket; }
    const HttpRequestMethod& method() const override { return m_method; }
    const QString& path() const override { return m_path; }
    const QString& originalUrl() const override { return m_originalUrl; }
    const HttpHeaders& headers() const override { return m_headers; }
    const HttpRequestParams& query() const override { return m_query; }
    const HttpCookieList& cookies() const override { return m_cookies; }
    HttpRequestBody* body() const override { return m_body; }

    void setHttpMethod(const HttpRequestMethod& method) { m_method = method; }
    // Fills the original target, the path and the query.
    void setUri(const QString& target);
    void setHttpVersion(const QString& version) { m_version = version; }
    const QString& httpVersion() const { return m_version; }
    // Stores the headers and reads the cookies of the first "Cookie" header.
    void setHttpHeaders(const HttpHeaders& headers);
    // Becomes the body's parent.
    void setBody(HttpRequestBody* body);
    // The status the request is answered with at its head, its body unread; 0 for a request
    // that goes to the application.
    int refusalStatusCode() const { return m_refusalStatusCode; }
    void setRefusalStatusCode(int statusCode) { m_refusalStatusCode = statusCode; }

    // Whether the application knows the requester, as asked at the head.
    void setRequesterKnown(bool known) { m_isRequesterKnown = known; }
    bool isRequesterKnown() const { return m_isRequesterKnown; }
    // Whether the body waits, unread, for the application's check of the requester's credentials.
    void setRequesterPending(bool pending) { m_isRequesterPending = pending; }
    bool isRequesterPending() const { return m_isRequesterPending; }
    // For a stranger's body: its bytes count against the unauthenticated pool in the source's
    // share until the request goes.
    void setPoolSource(const QString& source) { m_isPooled = true; m_source = source; }
    // Enters body bytes received in the pool; false, and nothing entered, when they do not fit.
    bool takeBodyBytes(qint64 bytes, const HttpServerBodyLimits& limits);

private:
    QPointer<QTcpSocket> m_socket;
    HttpRequestMethod m_method;
    QString m_version;
    QString m_path;
    QString m_originalUrl;
    HttpHeaders m_headers;
    HttpRequestParams m_query;
    HttpCookieList m_cookies;
    HttpRequestBody* m_body = nullptr;
    int m_refusalStatusCode = 0;
    bool m_isRequesterKnown = true;
    bool m_isRequesterPending = false;
    bool m_isPooled = false;
    QString m_source;
    qint64 m_pooledBytes = 0;
};

}  // namespace http_server_core_impl
