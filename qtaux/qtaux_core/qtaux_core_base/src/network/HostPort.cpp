/*
 * Converts an endpoint to and from its host:port text and compares endpoints. Parsing trims both
 * halves and gives the null value on failure, while the constructor stores what it gets, so a
 * non-null endpoint can still be invalid.
 */
#include "HostPort.h"

#include "Scalars.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

HostPort::HostPort(const QString& host, quint16 port)
    : m_isNull(false)
    , m_host(host)
    , m_port(port)
{
}

bool HostPort::isValid() const
{
    return !m_isNull && !m_host.trimmed().isEmpty() && m_port != 0;
}

QString HostPort::toHostPortString() const
{
    return m_host + QLatin1Char(':') + QString::number(m_port);
}

HostPort HostPort::fromHostPortString(const QString& text)
{
    // Brackets are not removed: [::1]:443 gives the host [::1].
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return HostPort();
    const QString host = text.left(colon).trimmed();
    // The null value's own text ":0" ends here and so becomes null again.
    if (host.isEmpty())
        return HostPort();
    quint16 port = 0;
    if (!Scalars::fromString(text.mid(colon + 1).trimmed(), &port, 10))
        return HostPort();
    return HostPort(host, port);
}

QString HostPort::toString() const
{
    ToStringHelper h(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO), QString());
    h.append("m_isNull", m_isNull);
    h.append("m_host", m_host);
    h.append("m_port", QString::number(m_port));
    return h.toString();
}

bool HostPort::operator==(const HostPort& other) const
{
    // The null flag counts too: an empty host with port 0 built by the constructor differs from
    // HostPort().
    return m_isNull == other.m_isNull && m_host == other.m_host && m_port == other.m_port;
}
