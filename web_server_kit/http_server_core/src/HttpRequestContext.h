#pragma once

#include "HttpSession.h"

#include <QObject>
#include <QPointer>

class HttpRequest;
class HttpResponse;

namespace http_server_core_impl {
class HttpSessionPool;
}  // namespace http_server_core_impl

// One request and its response. Announced at the head of the request (HttpServer's
// httpRequestHead) and again once its body is complete (httpRequest). At the head the
// application may answer at once (the body is then not read and the connection closes after
// the answer) or hold the body: nothing more is read from the connection until it resumes.
class HttpRequestContext : public QObject
{
    Q_OBJECT

public:
    // Adopts the request; the parent (the server) owns it until the connection adopts it. Its
    // session, if asked for, comes from the pool.
    HttpRequestContext(HttpRequest* request, http_server_core_impl::HttpSessionPool* sessions, QObject* parent);

    HttpRequest* request() const { return m_request; }
    HttpResponse* response() const { return m_response; }

    // The request's session, created (with its cookie on the response) on the first call.
    HttpSession* session();
    bool hasSession() const { return m_hasSession; }
    // The socket is one that carries TLS, by its type alone.
    bool isSslSecured() const;

    void holdRequestBody();
    void resumeRequestBody();
    bool isRequestBodyHeld() const { return m_isRequestBodyHeld; }

    // The application knows the requester: the body no longer has to arrive within the time of
    // an unknown peer, only at the minimum rate. Set at the head, before the body is resumed.
    void setRequesterAuthenticated() { m_isRequesterAuthenticated = true; }
    bool isRequesterAuthenticated() const { return m_isRequesterAuthenticated; }

signals:
    void responseReady();
    void requestBodyHoldChanged();

private:
    void setRequestBodyHeld(bool held);

    http_server_core_impl::HttpSessionPool* m_sessions;
    HttpRequest* m_request;
    HttpResponse* m_response;
    QPointer<HttpSession> m_session;
    bool m_hasSession = false;
    bool m_isRequestBodyHeld = false;
    bool m_isRequesterAuthenticated = false;
};
