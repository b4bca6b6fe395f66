/*
 * Turns the outcome of an authentication into an HTTP answer. The constructors and tooManyRequests
 * fix the error code, and setTo derives from it the status, the text and, for the two retryable
 * refusals, a Retry-After header.
 */
#include "UserAuthenticationResult.h"

#include "HttpResponse.h"
#include "JsonResponse.h"
#include "PasswordCheckThrottle.h"

#include <QDebug>

namespace http_request_processor_impl {

UserAuthenticationResult::UserAuthenticationResult(ErrorCode errorCode, const QString& errorText)
    : m_errorCode(errorCode)
    , m_errorText(errorText)
{
}

UserAuthenticationResult UserAuthenticationResult::tooManyRequests(const QString& errorText, int retryAfterSeconds)
{
    UserAuthenticationResult result(TooManyRequests, errorText);
    result.m_retryAfterSeconds = retryAfterSeconds;
    return result;
}

UserAuthenticationResult::UserAuthenticationResult(const User& user, const QByteArray& userSessionId)
    : m_user(user)
    , m_userSessionId(userSessionId)
    , m_errorCode(NoError)
{
}

// The switch has no default, so a value outside the enum is logged and becomes 500.
HttpResponseStatusCode UserAuthenticationResult::toHttpResponseStatusCode(ErrorCode errorCode)
{
    switch (errorCode) {
    case NoError:
        return 200;
    case Unauthorized:
        return 401;
    case BadRequest:
        return 400;
    case ServiceUnavailable:
        return 503;
    case TooManyRequests:
        return 429;
    }
    qCritical() << "Unhandled case";
    return 500;
}

// The wait for 503 is a constant of the throttle, whereas 429 sends the seconds stored in this
// result: tooManyRequests(text, 30) gives "Retry-After: 30".
void UserAuthenticationResult::setTo(HttpResponse* response) const
{
    if (m_errorCode == ServiceUnavailable)
        response->headers().append(QStringLiteral("Retry-After"),
                                   QString::number(PasswordCheckThrottle::RetryAfterSeconds));
    else if (m_errorCode == TooManyRequests)
        response->headers().append(QStringLiteral("Retry-After"), QString::number(m_retryAfterSeconds));
    JsonResponse(toHttpResponseStatusCode(m_errorCode), m_errorText).setTo(response);
}

}  // namespace http_request_processor_impl
