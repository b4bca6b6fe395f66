/*
 * Keeps who is calling for the length of one Web API exchange. The front door stores the
 * authentication result here, the getters read it, and requester() joins it with the connection's
 * data for requests passed on. The HTTP session gets a copy of the ids only when the client can
 * come back to it.
 */
#include "CalyteHttpRequestContext.h"

#include "CalyteHttpSession.h"
#include "HttpRequest.h"
#include "UserAuthenticator.h"

namespace http_request_processor_impl {

CalyteHttpRequestContext::CalyteHttpRequestContext(HttpRequest* request,
                                                   http_server_core_impl::HttpSessionPool* sessions,
                                                   CalyteServer* calyteServer, NetworkMessageProcessor* processor,
                                                   QObject* parent)
    : HttpRequestContext(request, sessions, parent)
    , m_calyteServer(calyteServer)
    , m_networkMessageProcessor(processor)
{
}

qint64 CalyteHttpRequestContext::requesterCalyteUserId() const
{
    return m_authentication.isOk() ? m_authentication.user().userId() : -1;
}

QByteArray CalyteHttpRequestContext::requesterCalyteUserSessionId() const
{
    return m_authentication.isOk() ? m_authentication.userSessionId() : QByteArray();
}

Requester CalyteHttpRequestContext::requester() const
{
    const UserAuthenticator::Requester caller = UserAuthenticator::requesterOf(request());
    // Passes on -1 and an empty session id when nobody has been authenticated.
    return Requester::ofWebApiCaller(requesterCalyteUserId(), requesterCalyteUserSessionId(), caller.address,
                                     caller.connectionKey, caller.connection);
}

void CalyteHttpRequestContext::setAuthentication(const UserAuthenticationResult& result)
{
    // Must come first: the ids copied to the session below are read from this member.
    m_authentication = result;
    setRequesterAuthenticated();
    // A Bearer or Basic header proves every request anew: without the kit's cookie nothing
    // would find a session again, so none is made.
    if (!request()->headers().headerValue(QStringLiteral("Authorization")).isEmpty()
        && request()->cookie(QStringLiteral("SessionId")).isNull())
        return;
    // A session of another class is left as it is.
    if (auto* calyteSession = qobject_cast<CalyteHttpSession*>(session())) {
        calyteSession->setCalyteUserId(requesterCalyteUserId());
        calyteSession->setCalyteUserSessionId(requesterCalyteUserSessionId());
    }
}

}  // namespace http_request_processor_impl
