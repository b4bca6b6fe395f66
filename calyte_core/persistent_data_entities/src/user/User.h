#pragma once

#include "UserProperties.h"
#include "UserStatus.h"

#include <QString>
#include <QtGlobal>

// One user account. The password lives here only as its stored hash.
class User
{
public:
    // The null record.
    User() = default;
    User(qint64 userId, const QString& userName, const QString& passwordHash, const UserStatus& status,
         bool isAdmin, const UserProperties& properties, qint64 createdUtcMillis,
         qint64 lastModifiedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    const QString& userName() const { return m_userName; }
    // The stored hash; empty where it was cleared before the record went to a client.
    const QString& passwordHash() const { return m_passwordHash; }
    const UserStatus& status() const { return m_status; }
    bool isAdmin() const { return m_isAdmin; }
    const UserProperties& properties() const { return m_properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

    // The trimmed nickname, else the trimmed "first last", else the user name as stored.
    QString displayName() const;

    // Never holds the password hash.
    QString toString() const;

    // The stored form of a new password: a salted slow hash with its own fresh random salt, so two
    // calls never give the same text. Compare a password with a stored hash only through
    // verifyPassword, never by hashing it again.
    static QString passwordHash(const QString& password);
    // Whether the password matches the stored hash, in the current "$..." form or the earlier
    // form of 40 lower-case hex digits of SHA-1. An empty hash, an unknown scheme and a hash whose
    // cost parameters exceed what this server uses never verify.
    static bool verifyPassword(const QString& password, const QString& storedHash);

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    QString m_userName;
    QString m_passwordHash;
    UserStatus m_status;
    bool m_isAdmin = false;
    UserProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};
