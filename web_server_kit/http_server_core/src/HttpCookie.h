#pragma once

#include <QDateTime>
#include <QString>

// A cookie as read from a request or written into a "Set-Cookie" header.
class HttpCookie
{
public:
    HttpCookie() = default;
    HttpCookie(const QString& name, const QString& value)
        : m_isNull(false)
        , m_name(name)
        , m_value(value)
    {
    }

    bool isNull() const { return m_isNull; }
    const QString& name() const { return m_name; }
    const QString& value() const { return m_value; }

    void setSecure(bool secure) { m_secure = secure; }
    void setHttpOnly(bool httpOnly) { m_httpOnly = httpOnly; }
    void setPath(const QString& path) { m_path = path; }
    void setSameSite(const QString& sameSite) { m_sameSite = sameSite; }

    // The "Set-Cookie" value; empty for a null cookie.
    QString toString() const;

private:
    bool m_isNull = true;
    bool m_secure = false;
    bool m_httpOnly = false;
    qint64 m_maxAge = 0;
    QString m_name;
    QString m_value;
    QString m_path;
    QString m_domain;
    QString m_sameSite;
    QDateTime m_expires;
};
