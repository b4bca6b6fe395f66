/*
 * Turns a user session id into a browser cookie and back: setTo writes the raw bytes as hex text,
 * getFrom decodes them from a request. A missing cookie and an undecodable one both come back as
 * an empty id, so callers have a single case to test.
 */
#include "CalyteUserSessionIdCookie.h"

#include "ByteArrayUtil.h"
#include "HttpCookie.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "LogRateLimiter.h"

#include <QDebug>

namespace http_request_processor_impl {

const QString CalyteUserSessionIdCookie::Name = QStringLiteral("CalyteUserSessionId");

CalyteUserSessionIdCookie::CalyteUserSessionIdCookie(const QByteArray& userSessionId)
    : m_userSessionId(userSessionId)
{
}

CalyteUserSessionIdCookie CalyteUserSessionIdCookie::getFrom(const HttpRequest* request)
{
    const HttpCookie cookie = request->cookie(Name);
    if (cookie.isNull())
        return CalyteUserSessionIdCookie(QByteArray());
    const QByteArray value = cookie.value().toUtf8();
    QByteArray userSessionId;
    if (!ByteArrayUtil::fromHexQuietly(value, &userSessionId)) {
        // The limiter is static, so all requests share it and a flood of bad cookies cannot flood
        // the log.
        static LogRateLimiter limiter(QStringLiteral("Unreadable session cookies"));
        if (limiter.allow())
            qCritical().noquote() << "Cannot parse userSessionIdHex:" << value.size();
        return CalyteUserSessionIdCookie(QByteArray());
    }
    return CalyteUserSessionIdCookie(userSessionId);
}

void CalyteUserSessionIdCookie::setTo(HttpResponse* response) const
{
    // Two hex digits per byte: a 16-byte id becomes 32 characters.
    HttpCookie cookie(Name, QString::fromLatin1(m_userSessionId.toHex()));
    cookie.setPath(QStringLiteral("/api/v1"));
    cookie.setSecure(true);
    cookie.setHttpOnly(true);
    cookie.setSameSite(QStringLiteral("Strict"));
    response->addCookie(cookie);
}

}  // namespace http_request_processor_impl
