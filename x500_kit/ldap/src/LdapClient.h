#pragma once

#include "LdapAttribute.h"
#include "LdapAttributeValue.h"
#include "LdapModifyOption.h"
#include "LdapSearchConfig.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

class LdapOperationResult;
class LdapSearchResults;

// An LDAP version 3 client over one plain TCP or one TLS-from-the-first-byte connection, driven
// by the event loop of its thread. Requests go out at once; each answer arrives through the
// result object the operation returns, which changes state in a later pass of the event loop.
// Result objects are children of the client.
class LdapClient : public QObject
{
    Q_OBJECT

public:
    enum State : qint32 {
        Unconnected = 0,
        Connected = 1,
        Bound = 2,
        BindFailed = 3,
        // Final: make a new client.
        SocketError = 4,
    };
    Q_ENUM(State)

    explicit LdapClient(QObject* parent)
        : QObject(parent)
    {
    }

    // Only in Unconnected.
    virtual void connect(const QString& host, quint16 port, bool useSsl) = 0;
    // Simple bind; only in Connected. The outcome is the state Bound or BindFailed.
    virtual void bind(const QString& dn, const QString& password) = 0;
    // Only in Bound; the state is Connected at once.
    virtual void unbind() = 0;
    // The requests below need Bound; otherwise, and for a refused request, they return null and
    // use no message id.
    virtual LdapSearchResults* search(const LdapSearchConfig& config) = 0;
    virtual LdapOperationResult* add(const QString& dn, const QList<LdapAttribute>& attributes) = 0;
    virtual LdapOperationResult* remove(const QString& dn) = 0;
    virtual LdapOperationResult* compare(const QString& dn, const QString& attributeName,
                                         const LdapAttributeValue& value) = 0;
    virtual LdapOperationResult* modify(const QString& dn, const QList<LdapModifyOption>& options) = 0;
    virtual LdapOperationResult* modify(const QString& dn, const QString& newRdn, bool deleteOldRdn,
                                        const QString& newSuperior) = 0;
    virtual State state() const = 0;

    // A new ldap_impl::LDAPClientImpl.
    static LdapClient* createInstance(QObject* parent);

signals:
    void stateChanged();
};
