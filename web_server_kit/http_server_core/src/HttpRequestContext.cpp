/*
 * Ties a request to its response, passes on the response's ready signal, fetches the session only
 * when it is asked for, and reports holding and resuming of the body by one signal per real
 * change.
 */
#include "HttpRequestContext.h"

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "HttpSessionPool.h"
#include "TlsSockets.h"

HttpRequestContext::HttpRequestContext(HttpRequest* request, http_server_core_impl::HttpSessionPool* sessions,
                                       QObject* parent)
    : QObject(parent)
    , m_sessions(sessions)
    , m_request(request)
    , m_response(new HttpResponse(this))
{
    // The request is now deleted together with this context.
    request->setParent(this);
    connect(m_response, &HttpResponse::responseReady, this, &HttpRequestContext::responseReady);
}

HttpSession* HttpRequestContext::session()
{
    if (!m_hasSession) {
        // The flag, not the pointer, records that the session was fetched. m_session turns null
        // when the session is deleted, and later calls then return null instead of asking the pool
        // again.
        m_hasSession = true;
        m_session = m_sessions->findOrCreateSession(m_request, m_response, isSslSecured());
    }
    return m_session;
}

bool HttpRequestContext::isSslSecured() const
{
    return TlsSockets::isTlsCapable(m_request->tcpSocket());
}

void HttpRequestContext::holdRequestBody()
{
    setRequestBodyHeld(true);
}

void HttpRequestContext::resumeRequestBody()
{
    setRequestBodyHeld(false);
}

void HttpRequestContext::setRequestBodyHeld(bool held)
{
    // Repeated calls emit nothing, so holds do not add up: one resume ends any number of them.
    if (m_isRequestBodyHeld == held)
        return;
    m_isRequestBodyHeld = held;
    emit requestBodyHoldChanged();
}
