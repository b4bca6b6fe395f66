#pragma once

#include "HttpResponseStatusCode.h"
#include "User.h"

#include <QByteArray>
#include <QString>

class HttpResponse;

namespace http_request_processor_impl {

// Who a Web API request proved to be, or why it did not.
class UserAuthenticationResult
{
public:
    enum ErrorCode {
        NoError = 0,
        Unauthorized = 1,
        BadRequest = 2,
        // Too many password checks wait: 503.
        ServiceUnavailable = 3,
        // The account is held back from the address after repeated failures: 429.
        TooManyRequests = 4,
    };

    // No requester: Unauthorized without a text.
    UserAuthenticationResult() = default;
    UserAuthenticationResult(ErrorCode errorCode, const QString& errorText);
    // TooManyRequests, to retry after the seconds.
    static UserAuthenticationResult tooManyRequests(const QString& errorText, int retryAfterSeconds);
    // Success; the session id is empty for proofs that are not session-based.
    UserAuthenticationResult(const User& user, const QByteArray& userSessionId);

    const User& user() const { return m_user; }
    const QByteArray& userSessionId() const { return m_userSessionId; }
    ErrorCode errorCode() const { return m_errorCode; }
    const QString& errorText() const { return m_errorText; }
    bool isOk() const { return m_errorCode == NoError && !m_user.isNull(); }

    static HttpResponseStatusCode toHttpResponseStatusCode(ErrorCode errorCode);
    // Sends the failure as a JSON answer with its status and text.
    void setTo(HttpResponse* response) const;

private:
    User m_user;
    QByteArray m_userSessionId;
    ErrorCode m_errorCode = Unauthorized;
    QString m_errorText;
    int m_retryAfterSeconds = 0;
};

}  // namespace http_request_processor_impl
