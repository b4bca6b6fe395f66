#include "UserPropertyKey.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

constexpr auto kTable = makeEnumerationTable<UserPropertyKey::Value>({
    {UserPropertyKey::Undefined, "Undefined"},
    {UserPropertyKey::Title, "Title"},
    {UserPropertyKey::FirstName, "FirstName"},
    {UserPropertyKey::MiddleName, "MiddleName"},
    {UserPropertyKey::LastName, "LastName"},
    {UserPropertyKey::Nickname, "Nickname"},
    {UserPropertyKey::DateOfBirth, "DateOfBirth"},
    {UserPropertyKey::JobTitle, "JobTitle"},
    {UserPropertyKey::JobDepartment, "JobDepartment"},
    {UserPropertyKey::JobDescription, "JobDescription"},
    {UserPropertyKey::PhoneNumbers, "PhoneNumbers"},
    {UserPropertyKey::EmailAddresses, "EmailAddresses"},
    {UserPropertyKey::SocialProfileUrls, "SocialProfileUrls"},
    {UserPropertyKey::PostalAddresses, "PostalAddresses"},
    {UserPropertyKey::PersonalGlobalPermissions, "PersonalGlobalPermissions"},
    {UserPropertyKey::IsUserForcedToChangeItsPassword, "IsUserForcedToChangeItsPassword"},
    {UserPropertyKey::IsUserFromDirectoryServer, "IsUserFromDirectoryServer"},
    {UserPropertyKey::UserAvatar, "UserAvatar"},
});

}  // namespace

UserPropertyKey UserPropertyKey::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    qCritical() << "Unexpected intValue:" << value;
    return Undefined;
}

const QList<UserPropertyKey>& UserPropertyKey::all()
{
    static const QList<UserPropertyKey> values = kTable.toList<UserPropertyKey>();
    return values;
}

QString UserPropertyKey::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << QString::number(static_cast<int>(m_value));
    return kTable.nameOrNumber(m_value);
}
