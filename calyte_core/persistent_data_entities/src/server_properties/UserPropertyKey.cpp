#include "UserPropertyKey.h"

#include <QDebug>

namespace {

const char* const Names[] = {
    "Undefined",       "Title",          "FirstName",
    "MiddleName",      "LastName",       "Nickname",
    "DateOfBirth",     "JobTitle",       "JobDepartment",
    "JobDescription",  "PhoneNumbers",   "EmailAddresses",
    "SocialProfileUrls", "PostalAddresses", "PersonalGlobalPermissions",
    "IsUserForcedToChangeItsPassword", "IsUserFromDirectoryServer", "UserAvatar",
};

constexpr int KeyCount = int(sizeof(Names) / sizeof(Names[0]));
static_assert(KeyCount == UserPropertyKey::UserAvatar + 1, "one name per key");

bool isKey(int value)
{
    return value >= 0 && value < KeyCount;
}

}  // namespace

QString UserPropertyKey::name() const
{
    if (!isKey(m_value)) {
        qCritical() << "Unexpected m_value:" << QString::number(m_value);
        return QString::number(m_value);
    }
    return QString::fromLatin1(Names[m_value]);
}

UserPropertyKey UserPropertyKey::fromInt(int value)
{
    if (!isKey(value)) {
        qCritical() << "Unexpected intValue:" << value;
        return Undefined;
    }
    return Value(value);
}

const QList<UserPropertyKey>& UserPropertyKey::all()
{
    static const QList<UserPropertyKey> keys = [] {
        QList<UserPropertyKey> list;
        for (int value = 0; value < KeyCount; ++value)
            list.append(Value(value));
        return list;
    }();
    return keys;
}
