#pragma once

#include <QString>

// Where and how a client reaches its mail server. It has no text form: neither it nor the
// password ever reaches a log.
class SmtpClientConfig
{
public:
    enum ConnectionSecurity : int {
        // Plain TCP first, upgraded with STARTTLS after EHLO.
        StartTls = 0,
        // TLS from the first byte.
        Smtps = 1,
    };

    static const QString ClassName;

    // StartTls, unencrypted sessions refused.
    SmtpClientConfig(const QString& host, quint16 port, const QString& userName, const QString& password);

    bool isNull() const { return m_isNull; }
    ConnectionSecurity connectionSecurity() const { return m_connectionSecurity; }
    const QString& host() const { return m_host; }
    quint16 port() const { return m_port; }
    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    // Whether a StartTls session may authenticate without TLS; when true, STARTTLS is not used.
    bool isUnencryptedConnectionAllowed() const { return m_isUnencryptedConnectionAllowed; }

    void setConnectionSecurity(ConnectionSecurity connectionSecurity) { m_connectionSecurity = connectionSecurity; }
    void setUnencryptedConnectionAllowed(bool allowed) { m_isUnencryptedConnectionAllowed = allowed; }

private:
    bool m_isNull = false;
    ConnectionSecurity m_connectionSecurity = StartTls;
    QString m_host;
    quint16 m_port = 0;
    QString m_userName;
    QString m_password;
    bool m_isUnencryptedConnectionAllowed = false;
};
