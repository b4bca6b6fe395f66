#pragma once

#include "DirectoryFieldMapping.h"
#include "HostPort.h"

#include <QByteArray>
#include <QString>

// Where the LDAP directory server is, how to search it for users, and whether and how often
// accounts are synchronised from it. Stored as a server property.
class DirectoryServerOptions
{
public:
    // The null record.
    DirectoryServerOptions() = default;
    DirectoryServerOptions(bool isDirectoryServerEnabled, const HostPort& hostPort,
                           bool isSslEnabled, const QString& adminDn, const QString& adminPassword,
                           const QString& baseDnForUserAuth, const QString& attrNameForUserAuth,
                           bool isUserSyncEnabled, qint64 userSyncIntervalInMillis,
                           const DirectoryFieldMapping& fieldMapping);

    // Directory off, port 636 over TLS, hourly synchronisation, the usual attributes; used when
    // no property is stored.
    static const DirectoryServerOptions& defaultValue();

    bool isNull() const { return m_isNull; }
    bool isDirectoryServerEnabled() const { return m_isDirectoryServerEnabled; }
    const HostPort& hostPort() const { return m_hostPort; }
    bool isSslEnabled() const { return m_isSslEnabled; }
    const QString& adminDn() const { return m_adminDn; }
    const QString& adminPassword() const { return m_adminPassword; }
    const QString& baseDnForUserAuth() const { return m_baseDnForUserAuth; }
    const QString& attrNameForUserAuth() const { return m_attrNameForUserAuth; }
    bool isUserSyncEnabled() const { return m_isUserSyncEnabled; }
    qint64 userSyncIntervalInMillis() const { return m_userSyncIntervalInMillis; }
    const DirectoryFieldMapping& fieldMapping() const { return m_fieldMapping; }

    // Empty for the null record, else eleven items.
    QByteArray toByteArray() const;
    // Empty data gives the null record silently; unreadable data the null record after a
    // critical log line.
    static DirectoryServerOptions fromByteArray(const QByteArray& data);

    // Without the administrative password.
    QString toString() const;

private:
    bool m_isNull = true;
    bool m_isDirectoryServerEnabled = false;
    HostPort m_hostPort;
    bool m_isSslEnabled = false;
    QString m_adminDn;
    QString m_adminPassword;
    QString m_baseDnForUserAuth;
    QString m_attrNameForUserAuth;
    bool m_isUserSyncEnabled = false;
    qint64 m_userSyncIntervalInMillis = 0;
    DirectoryFieldMapping m_fieldMapping;
};
