#pragma once

#include <QString>

// An endpoint: host name or address text and a port, with an explicit null state.
class HostPort
{
public:
    HostPort() = default;
    HostPort(const QString& host, quint16 port);

    bool isNull() const { return m_isNull; }
    const QString& host() const { return m_host; }
    quint16 port() const { return m_port; }
    // Not null, a non-blank host and a port other than 0.
    bool isValid() const;

    // host:port, also for the null value (":0").
    QString toHostPortString() const;
    // Splits at the last ":", so "::1:443" is host ::1, port 443. Any failure gives null.
    static HostPort fromHostPortString(const QString& text);

    QString toString() const;

    bool operator==(const HostPort& other) const;
    bool operator!=(const HostPort& other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    QString m_host;
    quint16 m_port = 0;
};
