#pragma once

#include <QByteArray>
#include <QString>

class HttpRequest;
class HttpResponse;

namespace http_request_processor_impl {

// The browser's proof of its user session, set by the login route: lower-case hex, HttpOnly,
// Secure, SameSite Strict, for "/api/v1" only, no expiry.
class CalyteUserSessionIdCookie
{
public:
    static const QString Name;

    explicit CalyteUserSessionIdCookie(const QByteArray& userSessionId);

    const QByteArray& userSessionId() const { return m_userSessionId; }

    // An empty id without the cookie or for a value that is not hex (logged by its size only).
    static CalyteUserSessionIdCookie getFrom(const HttpRequest* request);
    void setTo(HttpResponse* response) const;

private:
    QByteArray m_userSessionId;
};

}  // namespace http_request_processor_impl
