/*
 * Builds the Set-Cookie text: the name and value first, then the attributes that are set, each
 * ended by a semicolon. Name a, value b, path / and the secure flag give "a=b;Path=/;Secure;".
 */
#include "HttpCookie.h"

#include <QLocale>

QString HttpCookie::toString() const
{
    if (m_isNull)
        return QString();
    QString text = m_name + QLatin1Char('=') + m_value + QLatin1Char(';');
    if (!m_path.isEmpty())
        text += QLatin1String("Path=") + m_path + QLatin1Char(';');
    // The C locale keeps day and month names English on every system. The time is printed as held,
    // without conversion, so it must already be in UTC to match the GMT label.
    if (!m_expires.isNull() && m_expires.isValid())
        text += QLatin1String("Expires=") + QLocale::c().toString(m_expires, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
                + QLatin1String(" GMT;");
    if (!m_domain.isEmpty())
        text += QLatin1String("Domain=") + m_domain + QLatin1Char(';');
    // Zero stands for "not set", so Max-Age=0 is never written.
    if (m_maxAge != 0)
        text += QLatin1String("Max-Age=") + QString::number(m_maxAge) + QLatin1Char(';');
    if (m_secure)
        text += QLatin1String("Secure;");
    if (m_httpOnly)
        text += QLatin1String("HttpOnly;");
    if (!m_sameSite.isEmpty())
        text += QLatin1String("SameSite=") + m_sameSite + QLatin1Char(';');
    return text;
}
