#pragma once

#include "LdapAttribute.h"
#include "UserProperties.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Engine;

// Turns one directory entry into one local account: checks the user name, creates the account
// or updates its password hash and mapped profile fields, and sets or removes its picture from
// the avatar attribute. A short-lived value on the main thread; every call reads the directory
// options and the user anew.
class DirectoryServerUserSynchronizerUtil
{
public:
    // The user name is used unchanged (callers lower-case it); the hash is stored as given.
    DirectoryServerUserSynchronizerUtil(Engine* engine, const QString& userName, const QString& passwordHash,
                                        const QList<LdapAttribute>& attributes);

    // False, with a warning and nothing changed, for a user name the validator refuses and for an
    // existing account that did not come from the directory: an entry named like a local account
    // must not take over its profile, picture or password.
    bool sync();

    // The user-name attribute (even when empty), then every mapped attribute in key order.
    static QStringList directoryAttributeNamesToSynchronize(Engine* engine);

    // For the login through the directory, after the directory accepted the typed password: the
    // hash is chosen on the thread pool (the stored one when the password verifies against it,
    // else a fresh one), then sync() runs on the receiver's thread with the user read again, and
    // done gets its answer. Nothing runs when the receiver is gone by then.
    static void syncWithTypedPassword(Engine* engine, const QString& userName, const QString& typedPassword,
                                      const QList<LdapAttribute>& attributes, QObject* receiver,
                                      const std::function<void(bool)>& done);

private:
    // False when the engine refused to create the account.
    bool createOrUpdateUser();
    void createOrUpdateUserAvatar();
    UserProperties fetchUserProperties() const;
    // The first attribute of exactly that name, or the null attribute.
    LdapAttribute attribute(const QString& name) const;

    Engine* m_engine;
    QString m_userName;
    QString m_passwordHash;
    QList<LdapAttribute> m_attributes;
};
