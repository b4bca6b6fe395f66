/*
 * Moves a user's profile between its typed fields and a keyed ArgMap blob, and also renders and
 * compares it. toByteArray writes a value under each key and fromByteArray reads the same keys
 * back with the same value types, so the two must change together, along with toString and
 * operator== when a field is added. The date of birth needs a reserved number for the null date,
 * and the permissions travel as a blob inside the blob.
 */
#include "UserProperties.h"

#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringHelper.h"
#include "UserPropertyKey.h"

namespace {

// Stands for the null date in the blob. A QDate can itself have Julian day -1, so that one day,
// unlike day 0, reads back as no date.
constexpr qint32 kNullDateJulianDay = -1;

// Renders two entries a and b as {a, b} and an empty list as {}. Entries are not escaped, so a
// single entry "a, b" looks the same as two.
QString listText(const QList<QString>& values)
{
    return QLatin1Char('{') + values.join(QStringLiteral(", ")) + QLatin1Char('}');
}

}  // namespace

// After an empty text the list still has one entry, so emailAddress() returns that text and
// toByteArray stores a one-entry list.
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
    map.insertString(UserPropertyKey::Title, m_title);
    map.insertString(UserPropertyKey::FirstName, m_firstName);
    map.insertString(UserPropertyKey::MiddleName, m_middleName);
    map.insertString(UserPropertyKey::LastName, m_lastName);
    map.insertString(UserPropertyKey::Nickname, m_nickname);
    // QDate::toJulianDay gives the lowest 64-bit number for a null date, whose low 32 bits are 0,
    // a valid day. The validity test therefore comes before the cast. 1 January 2000 is stored as
    // 2451545.
    map.insertInt32(UserPropertyKey::DateOfBirth,
                    m_dateOfBirth.isValid() ? static_cast<qint32>(m_dateOfBirth.toJulianDay())
                                            : kNullDateJulianDay);
    map.insertString(UserPropertyKey::JobTitle, m_jobTitle);
    map.insertString(UserPropertyKey::JobDepartment, m_jobDepartment);
    map.insertString(UserPropertyKey::JobDescription, m_jobDescription);
    map.insertStringList(UserPropertyKey::PhoneNumbers, m_phoneNumbers);
    map.insertStringList(UserPropertyKey::EmailAddresses, m_emailAddresses);
    map.insertStringList(UserPropertyKey::SocialProfileUrls, m_socialProfileUrls);
    map.insertStringList(UserPropertyKey::PostalAddresses, m_postalAddresses);
    map.insertByteArray(UserPropertyKey::PersonalGlobalPermissions, m_personalGlobalPermissions.toByteArray());
    map.insertBool(UserPropertyKey::IsUserForcedToChangeItsPassword, m_isUserForcedToChangeItsPassword);
    map.insertBool(UserPropertyKey::IsUserFromDirectoryServer, m_isUserFromDirectoryServer);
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
    result.m_title = map.getString(UserPropertyKey::Title, noText);
    result.m_firstName = map.getString(UserPropertyKey::FirstName, noText);
    result.m_middleName = map.getString(UserPropertyKey::MiddleName, noText);
    result.m_lastName = map.getString(UserPropertyKey::LastName, noText);
    result.m_nickname = map.getString(UserPropertyKey::Nickname, noText);
    // A stored 2451545 becomes 1 January 2000 and a stored -1 the null date. The fallback 0 goes
    // through fromJulianDay like a stored number, so isValid() is true for a missing key.
    const qint32 julianDay = map.getInt32(UserPropertyKey::DateOfBirth, 0);
    result.m_dateOfBirth = julianDay == kNullDateJulianDay ? QDate() : QDate::fromJulianDay(julianDay);
    result.m_jobTitle = map.getString(UserPropertyKey::JobTitle, noText);
    result.m_jobDepartment = map.getString(UserPropertyKey::JobDepartment, noText);
    result.m_jobDescription = map.getString(UserPropertyKey::JobDescription, noText);
    result.m_phoneNumbers = map.getStringList(UserPropertyKey::PhoneNumbers, noList);
    result.m_emailAddresses = map.getStringList(UserPropertyKey::EmailAddresses, noList);
    result.m_socialProfileUrls = map.getStringList(UserPropertyKey::SocialProfileUrls, noList);
    result.m_postalAddresses = map.getStringList(UserPropertyKey::PostalAddresses, noList);
    // A missing key hands an empty array to GlobalPermissions::fromByteArray, so that class
    // decides what absent permissions mean.
    result.m_personalGlobalPermissions =
        GlobalPermissions::fromByteArray(map.getByteArray(UserPropertyKey::PersonalGlobalPermissions, QByteArray()));
    result.m_isUserForcedToChangeItsPassword = map.getBool(UserPropertyKey::IsUserForcedToChangeItsPassword, false);
    result.m_isUserFromDirectoryServer = map.getBool(UserPropertyKey::IsUserFromDirectoryServer, false);
    return result;
}

QString UserProperties::toString() const
{
    // Q_FUNC_INFO names the function it is expanded in, so it must stay in this method for the
    // class name to be found.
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

// Lists compare entry by entry in order, so the same phone numbers in another order make the
// records unequal. A null and an empty QString count as equal.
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
