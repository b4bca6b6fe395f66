#pragma once

#include "FlatSet.h"
#include "UserProperties.h"
#include "UserStatus.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One account of an import, with the rooms its user joins. The password is in plain text (empty
// asks the server for a random one); the record has no text form, so it never reaches a log.
class UserToImport
{
public:
    // The null record.
    UserToImport() = default;
    UserToImport(const QString& userName, const QString& password, UserStatus userStatus, bool isAdmin,
                 const UserProperties& userProperties, const FlatSet<qint64>& roomIdsToJoin,
                 const FlatSet<qint64>& roomIdsToModerate);

    bool isNull() const { return m_isNull; }
    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    UserStatus userStatus() const { return m_userStatus; }
    bool isAdmin() const { return m_isAdmin; }
    const UserProperties& userProperties() const { return m_userProperties; }
    // Rooms joined as plain member.
    const FlatSet<qint64>& roomIdsToJoin() const { return m_roomIdsToJoin; }
    // Public rooms joined as moderator.
    const FlatSet<qint64>& roomIdsToModerate() const { return m_roomIdsToModerate; }

    // Empty for the null record, else an ArgList of the seven fields.
    QByteArray toByteArray() const;
    // Empty bytes give the null record. Fills *target only on success; logs nothing on failure.
    static bool fromByteArray(const QByteArray& bytes, UserToImport* target);

    // An ArgList of one ByteArray per record in list order, a null record as an empty one.
    static QByteArray toByteArray(const QList<UserToImport>& records);
    // Null records stay in place. Fills *target only on success; logs nothing on failure.
    static bool fromByteArray(const QByteArray& bytes, QList<UserToImport>* target);

private:
    bool m_isNull = true;
    QString m_userName;
    QString m_password;
    UserStatus m_userStatus = UserStatus::Active;
    bool m_isAdmin = false;
    UserProperties m_userProperties;
    FlatSet<qint64> m_roomIdsToJoin;
    FlatSet<qint64> m_roomIdsToModerate;
};
