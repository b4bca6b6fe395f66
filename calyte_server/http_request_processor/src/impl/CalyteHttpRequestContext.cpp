#include "CalyteHttpRequestContext.h"

#include "CalyteHttpServer.h"
#include "CalyteHttpSession.h"
#include "HttpRequest.h"

namespace http_request_processor_impl {

CalyteHttpRequestContext::CalyteHttpRequestContext(CalyteHttpServer* server, HttpRequest* request)
    : HttpRequestContext(server, request)
    , m_calyteHttpServer(server)
{
}

CalyteServer* CalyteHttpRequestContext::calyteServer() const
{
    return m_calyteHttpServer->calyteServer();
}

NetworkMessageProcessor* CalyteHttpRequestContext::networkMessageProcessor() const
{
    return m_calyteHttpServer->networkMessageProcessor();
}

qint64 CalyteHttpRequestContext::requesterCalyteUserId() const
{
    return m_authentication.isOk() ? m_authentication.user().userId() : -1;
}

QByteArray CalyteHttpRequestContext::requesterCalyteUserSessionId() const
{
    return m_authentication.isOk() ? m_authentication.userSessionId() : QByteArray();
}

void CalyteHttpRequestContext::setAuthentication(const UserAuthenticationResult& result)
{
    m_authentication = result;
    setRequesterAuthenticated();
    // A Bearer or Basic header proves every request anew: without the kit's cookie nothing
    // would find a session again, so none is made.
    if (!request()->headers().headerValue(QStringLiteral("Authorization")).isEmpty()
        && request()->cookie(QStringLiteral("SessionId")).isNull())
        return;
    if (auto* calyteSession = qobject_cast<CalyteHttpSession*>(session())) {
        calyteSession->setCalyteUserId(requesterCalyteUserId());
        calyteSession->setCalyteUserSessionId(requesterCalyteUserSessionId());
    }
}

}  // namespace http_request_processor_impl
