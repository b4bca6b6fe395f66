/*
 * Turns a JSON login body into a LoginRequest of client type Web, and the LoginResponse into an
 * HTTP answer. createRequest stops with null when the body does not parse; onResponse sorts the
 * status into three groups. UnknownError becomes 429 or 503 with a Retry-After header, other
 * failures become 401, and Success sets the session cookie and returns the user id.
 */
#include "PostLoginJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteUserSessionIdCookie.h"
#include "HttpResponse.h"
#include "JsonResponse.h"
#include "LoginRequest.h"
#include "LoginResponse.h"
#include "PasswordCheckThrottle.h"
#include "ThrottledPasswordCheck.h"
#include "Utils.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* PostLoginJsonRequestHandler::createRequest(CalyteHttpRequestContext* context, const Path&,
                                                    JsonResponse* error) const
{
    const QJsonObject json = Utils::jsonFromHttpRequest(context->request(), error);
    if (!error->isOk())
        return nullptr;
    // A missing or non-string key reads as an empty string, so it is not refused as a bad request
    // here but travels on as an empty name or password.
    return new LoginRequest(Request::nextRequestId(), json.value(QLatin1String("userName")).toString(),
                            json.value(QLatin1String("password")).toString(), ClientType::Web, QString(), false);
}

void PostLoginJsonRequestHandler::onResponse(CalyteHttpRequestContext* context, const LoginResponse& response) const
{
    // Nothing was checked: the account is held back from the address, or too many checks wait.
    if (response.status().value() == LoginResponseStatus::UnknownError) {
        JsonResponse error = JsonResponse::noError();
        // The body is parsed a second time because the wait is looked up by user name. A parse
        // error cannot newly arise, as createRequest has already accepted the same body.
        const QString userName =
            Utils::jsonFromHttpRequest(context->request(), &error).value(QLatin1String("userName")).toString();
        // The wait belongs to the pair of user name and requester address. A result of 30 gives
        // 429 with "Retry-After: 30"; 0 falls through to the 503 with the fixed delay.
        const int heldBackSeconds = ThrottledPasswordCheck::retryAfterSeconds(context->calyteServer(), userName,
                                                                              context->requester().address());
        if (heldBackSeconds > 0) {
            context->response()->headers().append(QStringLiteral("Retry-After"), QString::number(heldBackSeconds));
            JsonResponse(429, QStringLiteral("Too many failed logins, please retry later")).setTo(context->response());
            return;
        }
        context->response()->headers().append(QStringLiteral("Retry-After"),
                                              QString::number(PasswordCheckThrottle::RetryAfterSeconds));
        JsonResponse(503, QStringLiteral("Too many logins at once, please retry")).setTo(context->response());
        return;
    }
    // Every refusal alike: the answer tells no unknown name from a wrong password.
    if (response.status().value() != LoginResponseStatus::Success) {
        JsonResponse(401, QStringLiteral("The username or password is invalid.")).setTo(context->response());
        return;
    }
    CalyteUserSessionIdCookie(response.userSessionId()).setTo(context->response());
    JsonResponse(QJsonObject{{QStringLiteral("userId"), response.userId()}}).setTo(context->response());
}

}  // namespace http_request_processor_impl
