#pragma once

#include "EnumerationValues.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define USER_PROPERTY_KEY_VALUES(X)        \
    X(Undefined, 0)                        \
    X(Title, 1)                            \
    X(FirstName, 2)                        \
    X(MiddleName, 3)                       \
    X(LastName, 4)                         \
    X(Nickname, 5)                         \
    X(DateOfBirth, 6)                      \
    X(JobTitle, 7)                         \
    X(JobDepartment, 8)                    \
    X(JobDescription, 9)                   \
    X(PhoneNumbers, 10)                    \
    X(EmailAddresses, 11)                  \
    X(SocialProfileUrls, 12)               \
    X(PostalAddresses, 13)                 \
    X(PersonalGlobalPermissions, 14)       \
    X(IsUserForcedToChangeItsPassword, 15) \
    X(IsUserFromDirectoryServer, 16)       \
    X(UserAvatar, 17)

// A field of a user's profile; the numbers 1 to 16 are the keys of the stored profile, 17 stands
// for the user's picture.
class UserPropertyKey
{
public:
    enum Value : qint16 { USER_PROPERTY_KEY_VALUES(ENUMERATION_VALUE) };

    UserPropertyKey(Value value = Undefined)
        : m_value(value)
    {
    }

    Value value() const { return Value(m_value); }
    QString name() const;

    // A number outside 0 to 17 is logged and gives Undefined.
    static UserPropertyKey fromInt(int value);
    // All eighteen keys in ascending order, Undefined first.
    static const QList<UserPropertyKey>& all();

    bool operator==(const UserPropertyKey& other) const { return m_value == other.m_value; }
    bool operator!=(const UserPropertyKey& other) const { return m_value != other.m_value; }
    bool operator<(const UserPropertyKey& other) const { return m_value < other.m_value; }

private:
    qint16 m_value;
};
