/*
 * Issues a new random Web API token for an existing user and stores its digest among the server
 * properties. The plain token exists only for the length of the call and in the answer, so a lost
 * one has to be renewed.
 */
#include "RenewWebApiAccessTokenRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "LogRateLimiter.h"
#include "RandomUtil.h"
#include "RenewWebApiAccessTokenResponse.h"
#include "ServerPropertyEngine.h"
#include "UserEngine.h"
#include "WebApiAccessTokens.h"

#include <QCryptographicHash>
#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

const int WebApiAccessTokenSize = 16;

}  // namespace

Response* RenewWebApiAccessTokenRequestHandler::handle()
{
    Engine* engine = server()->engine();
    const User user = engine->userEngine()->findUserByUserId(m_request.targetUserId());
    if (user.isNull()) {
        // Static, so one limiter serves all requests and repeated unknown ids cannot flood the
        // log.
        static LogRateLimiter limiter(QStringLiteral("Access tokens of unknown users"));
        if (limiter.allow())
            qCritical().noquote() << EngineError::msgUserNotFoundByUserId(m_request.targetUserId());
        // The empty token is what tells the caller that no token was issued.
        return new RenewWebApiAccessTokenResponse(m_request.requestId(), QByteArray());
    }
    // Changed as a local copy; nothing is stored until setWebApiAccessTokens() below.
    WebApiAccessTokens tokens = engine->serverPropertyEngine()->webApiAccessTokens();
    const QByteArray token = RandomUtil::randomByteArray(WebApiAccessTokenSize);
    // The requested expiry is not used: a token lasts until it is renewed.
    tokens.insert(WebApiAccessToken(user.userId(), -1, QCryptographicHash::hash(token, QCryptographicHash::Sha1)));
    engine->serverPropertyEngine()->setWebApiAccessTokens(tokens);
    return new RenewWebApiAccessTokenResponse(m_request.requestId(), token);
}

CALYTE_REQUEST_HANDLER(RenewWebApiAccessTokenRequestHandler)

}  // namespace network_message_processor_impl
