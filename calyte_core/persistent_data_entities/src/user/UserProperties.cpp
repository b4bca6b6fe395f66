#include "UserProperties.h"

#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

namespace {

// Keys of the stored blob; the same numbers as UserPropertyKey.
enum Key : qint16 {
    TitleKey = 1,
    FirstNameKey = 2,
    MiddleNameKey = 3,
    LastNameKey = 4,
    NicknameKey = 5,
    DateOfBirthKey = 6,
    JobTitleKey = 7,
    JobDepartmentKey = 8,
    JobDescriptionKey = 9,
    PhoneNumbersKey = 10,
    EmailAddressesKey = 11,
    SocialProfileUrlsKey = 12,
    PostalAddressesKey = 13,
    PersonalGlobalPermissionsKey = 14,
    IsUserForcedToChangeItsPasswordKey = 15,
    IsUserFromDirectoryServerKey = 16,
};

constexpr qint32 kNullDateJulianDay = -1;

QString listText(const QList<QString>& values)
{
    return QLatin1Char('{') + values.join(QStringLiteral(", ")) + QLatin1Char('}');
}

}  // namespace

void UserProperties::setEmailAddress(const QString& address)
{
    m_emailAddresses = QList<QString>{address};
}

QString UserProperties::emailAddress() const
{
    static const QString nullText;
    return m_emailAddresses.isEmpty() ? nullText : m_emailAddresses.first();
}

QByteArray UserProperties::toByteArray() const
{
    ArgMap map;
    map.insertString(TitleKey, m_title);
    map.insertString(FirstNameKey, m_firstName);
    map.insertString(MiddleNameKey, m_middleName);
    map.insertString(LastNameKey, m_lastName);
    map.insertString(NicknameKey, m_nickname);
    map.insertInt32(DateOfBirthKey,
                    m_dateOfBirth.isValid() ? static_cast<qint32>(m_dateOfBirth.toJulianDay())
                                            : kNullDateJulianDay);
    map.insertString(JobTitleKey, m_jobTitle);
    map.insertString(JobDepartmentKey, m_jobDepartment);
    map.insertString(JobDescriptionKey, m_jobDescription);
    map.insertStringList(PhoneNumbersKey, m_phoneNumbers);
    map.insertStringList(EmailAddressesKey, m_emailAddresses);
    map.insertStringList(SocialProfileUrlsKey, m_socialProfileUrls);
    map.insertStringList(PostalAddressesKey, m_postalAddresses);
    map.insertByteArray(PersonalGlobalPermissionsKey, m_personalGlobalPermissions.toByteArray());
    map.insertBool(IsUserForcedToChangeItsPasswordKey, m_isUserForcedToChangeItsPassword);
    map.insertBool(IsUserFromDirectoryServerKey, m_isUserFromDirectoryServer);
    return map.toByteArray();
}

UserProperties UserProperties::fromByteArray(const QByteArray& blob)
{
    UserProperties result;
    ArgMap map;
    if (!ArgMap::fromByteArray(blob, &map))
        return result;

    const QString noText;
    const QList<QString> noList;
    result.m_title = map.getString(TitleKey, noText);
    result.m_firstName = map.getString(FirstNameKey, noText);
    result.m_middleName = map.getString(MiddleNameKey, noText);
    result.m_lastName = map.getString(LastNameKey, noText);
    result.m_nickname = map.getString(NicknameKey, noText);
    const qint32 julianDay = map.getInt32(DateOfBirthKey, 0);
    result.m_dateOfBirth = julianDay == kNullDateJulianDay ? QDate() : QDate::fromJulianDay(julianDay);
    result.m_jobTitle = map.getString(JobTitleKey, noText);
    result.m_jobDepartment = map.getString(JobDepartmentKey, noText);
    result.m_jobDescription = map.getString(JobDescriptionKey, noText);
    result.m_phoneNumbers = map.getStringList(PhoneNumbersKey, noList);
    result.m_emailAddresses = map.getStringList(EmailAddressesKey, noList);
    result.m_socialProfileUrls = map.getStringList(SocialProfileUrlsKey, noList);
    result.m_postalAddresses = map.getStringList(PostalAddressesKey, noList);
    result.m_personalGlobalPermissions =
        GlobalPermissions::fromByteArray(map.getByteArray(PersonalGlobalPermissionsKey, QByteArray()));
    result.m_isUserForcedToChangeItsPassword = map.getBool(IsUserForcedToChangeItsPasswordKey, false);
    result.m_isUserFromDirectoryServer = map.getBool(IsUserFromDirectoryServerKey, false);
    return result;
}

QString UserProperties::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_title"), m_title);
    helper.append(QStringLiteral("m_firstName"), m_firstName);
    helper.append(QStringLiteral("m_middleName"), m_middleName);
    helper.append(QStringLiteral("m_lastName"), m_lastName);
    helper.append(QStringLiteral("m_nickname"), m_nickname);
    helper.append(QStringLiteral("m_dateOfBirth.toString()"), m_dateOfBirth.toString());
    helper.append(QStringLiteral("m_jobTitle"), m_jobTitle);
    helper.append(QStringLiteral("m_jobDepartment"), m_jobDepartment);
    helper.append(QStringLiteral("m_jobDescription"), m_jobDescription);
    helper.append(QStringLiteral("m_phoneNumbers"), listText(m_phoneNumbers));
    helper.append(QStringLiteral("m_emailAddresses"), listText(m_emailAddresses));
    helper.append(QStringLiteral("m_socialProfileUrls"), listText(m_socialProfileUrls));
    helper.append(QStringLiteral("m_postalAddresses"), listText(m_postalAddresses));
    helper.append(QStringLiteral("m_personalGlobalPermissions.toString()"),
                  m_personalGlobalPermissions.toString());
    helper.append(QStringLiteral("m_isUserForcedToChangeItsPassword"), m_isUserForcedToChangeItsPassword);
    helper.append(QStringLiteral("m_isUserFromDirectoryServer"), m_isUserFromDirectoryServer);
    return helper.toString();
}

bool UserProperties::operator==(const UserProperties& other) const
{
    return m_title == other.m_title && m_firstName == other.m_firstName
        && m_middleName == other.m_middleName && m_lastName == other.m_lastName
        && m_nickname == other.m_nickname && m_dateOfBirth == other.m_dateOfBirth
        && m_jobTitle == other.m_jobTitle && m_jobDepartment == other.m_jobDepartment
        && m_jobDescription == other.m_jobDescription && m_phoneNumbers == other.m_phoneNumbers
        && m_emailAddresses == other.m_emailAddresses
        && m_socialProfileUrls == other.m_socialProfileUrls
        && m_postalAddresses == other.m_postalAddresses
        && m_personalGlobalPermissions == other.m_personalGlobalPermissions
        && m_isUserForcedToChangeItsPassword == other.m_isUserForcedToChangeItsPassword
        && m_isUserFromDirectoryServer == other.m_isUserFromDirectoryServer;
}
