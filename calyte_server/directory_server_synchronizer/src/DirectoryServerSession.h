#pragma once

#include "LdapAttribute.h"

#include <QList>
#include <QObject>
#include <QString>

class Engine;
class LdapClient;

// One LDAP connection to the configured directory server, bound as one DN. It connects when made
// and binds as soon as the connection stands; its client's state is its state, and it never
// retries. Users follow client()->stateChanged and search through the client once it is Bound.
// The login through the directory binds a second session as the user's DN with the typed
// password: Bound proves the password (an empty one never binds).
class DirectoryServerSession : public QObject
{
    Q_OBJECT

public:
    // Connects to the host of the current directory options, whether the directory is enabled or
    // not: that check is the callers'.
    DirectoryServerSession(Engine* engine, const QString& dn, const QString& password, QObject* parent);

    LdapClient* client() const { return m_client; }
    const QString& dn() const { return m_dn; }

    // Kept for the caller between a search and a later step; the session does not read them.
    void setAttributes(const QList<LdapAttribute>& attributes) { m_attributes = attributes; }
    const QList<LdapAttribute>& attributes() const { return m_attributes; }

private slots:
    void onClientStateChanged();

private:
    Engine* m_engine;
    QString m_dn;
    // Kept in memory only, never logged.
    QString m_password;
    LdapClient* m_client;
    QList<LdapAttribute> m_attributes;
};
