#pragma once

#include <QByteArray>
#include <QString>

// The SMTP server, account and sender through which the server sends e-mail, and how the
// connection is secured. Stored as a server property.
class SmtpServerOptions
{
public:
    // The null record.
    SmtpServerOptions() = default;
    SmtpServerOptions(const QString& smtpServerHost, quint16 smtpServerPort,
                      const QString& userName, const QString& password,
                      const QString& senderEmail, const QString& senderDisplayName,
                      bool useSmtpsProtocol, bool isUnencryptedSmtpConnectionAllowed);

    // No server yet, port 587, encryption required; used when no property is stored.
    static const SmtpServerOptions& defaultValue();

    bool isNull() const { return m_isNull; }
    const QString& smtpServerHost() const { return m_smtpServerHost; }
    quint16 smtpServerPort() const { return m_smtpServerPort; }
    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    const QString& senderEmail() const { return m_senderEmail; }
    const QString& senderDisplayName() const { return m_senderDisplayName; }
    bool useSmtpsProtocol() const { return m_useSmtpsProtocol; }
    bool isUnencryptedSmtpConnectionAllowed() const { return m_isUnencryptedSmtpConnectionAllowed; }

    // Whether host, port, account and sender address are enough to send e-mail.
    bool isValidForEmailing() const;

    // Eight items, also for the null record.
    QByteArray toByteArray() const;
    // Unreadable data, empty data included, gives the null record after a critical log line.
    static SmtpServerOptions fromByteArray(const QByteArray& data);

    // Without the password.
    QString toString() const;

private:
    bool m_isNull = true;
    QString m_smtpServerHost;
    quint16 m_smtpServerPort = 0;
    QString m_userName;
    QString m_password;
    QString m_senderEmail;
    QString m_senderDisplayName;
    bool m_useSmtpsProtocol = false;
    bool m_isUnencryptedSmtpConnectionAllowed = false;
};
