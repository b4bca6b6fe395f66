#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// A field of a user's profile; the numbers 1 to 16 are the keys of the stored profile, 17 stands
// for the user's picture.
class UserPropertyKey
{
public:
    enum Value : qint16 {
        Undefined = 0,
        Title = 1,
        FirstName = 2,
        MiddleName = 3,
        LastName = 4,
        Nickname = 5,
        DateOfBirth = 6,
        JobTitle = 7,
        JobDepartment = 8,
        JobDescription = 9,
        PhoneNumbers = 10,
        EmailAddresses = 11,
        SocialProfileUrls = 12,
        PostalAddresses = 13,
        PersonalGlobalPermissions = 14,
        IsUserForcedToChangeItsPassword = 15,
        IsUserFromDirectoryServer = 16,
        UserAvatar = 17,
    };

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
