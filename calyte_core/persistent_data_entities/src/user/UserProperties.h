#pragma once

#include "GlobalPermissions.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The profile of a user, stored and sent as one field-map blob keyed by the UserPropertyKey
// numbers 1 to 16.
class UserProperties
{
public:
    UserProperties() = default;

    const QString& title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    const QString& firstName() const { return m_firstName; }
    void setFirstName(const QString& value) { m_firstName = value; }
    const QString& middleName() const { return m_middleName; }
    void setMiddleName(const QString& value) { m_middleName = value; }
    const QString& lastName() const { return m_lastName; }
    void setLastName(const QString& value) { m_lastName = value; }
    const QString& nickname() const { return m_nickname; }
    void setNickname(const QString& value) { m_nickname = value; }
    const QDate& dateOfBirth() const { return m_dateOfBirth; }
    void setDateOfBirth(const QDate& value) { m_dateOfBirth = value; }
    const QString& jobTitle() const { return m_jobTitle; }
    void setJobTitle(const QString& value) { m_jobTitle = value; }
    const QString& jobDepartment() const { return m_jobDepartment; }
    void setJobDepartment(const QString& value) { m_jobDepartment = value; }
    const QString& jobDescription() const { return m_jobDescription; }
    void setJobDescription(const QString& value) { m_jobDescription = value; }
    const QList<QString>& phoneNumbers() const { return m_phoneNumbers; }
    void setPhoneNumbers(const QList<QString>& value) { m_phoneNumbers = value; }
    const QList<QString>& emailAddresses() const { return m_emailAddresses; }
    void setEmailAddresses(const QList<QString>& value) { m_emailAddresses = value; }
    const QList<QString>& socialProfileUrls() const { return m_socialProfileUrls; }
    void setSocialProfileUrls(const QList<QString>& value) { m_socialProfileUrls = value; }
    const QList<QString>& postalAddresses() const { return m_postalAddresses; }
    void setPostalAddresses(const QList<QString>& value) { m_postalAddresses = value; }
    const GlobalPermissions& personalGlobalPermissions() const { return m_personalGlobalPermissions; }
    void setPersonalGlobalPermissions(const GlobalPermissions& value) { m_personalGlobalPermissions = value; }
    bool isUserForcedToChangeItsPassword() const { return m_isUserForcedToChangeItsPassword; }
    void setUserForcedToChangeItsPassword(bool value) { m_isUserForcedToChangeItsPassword = value; }
    bool isUserFromDirectoryServer() const { return m_isUserFromDirectoryServer; }
    void setUserFromDirectoryServer(bool value) { m_isUserFromDirectoryServer = value; }

    // Replaces the whole address list by this one entry, an empty one included.
    void setEmailAddress(const QString& address);
    // The first address (the one lookups by e-mail use), or a null text.
    QString emailAddress() const;

    // All sixteen keys, whatever their values.
    QByteArray toByteArray() const;
    // A blob that is no field map gives the default record; a missing or mistyped key gives that
    // field's empty value (a missing date of birth gives Julian day 0, not the null date).
    static UserProperties fromByteArray(const QByteArray& blob);

    QString toString() const;

    bool operator==(const UserProperties& other) const;
    bool operator!=(const UserProperties& other) const { return !(*this == other); }

private:
    QString m_title;
    QString m_firstName;
    QString m_middleName;
    QString m_lastName;
    QString m_nickname;
    QDate m_dateOfBirth;
    QString m_jobTitle;
    QString m_jobDepartment;
    QString m_jobDescription;
    QList<QString> m_phoneNumbers;
    QList<QString> m_emailAddresses;
    QList<QString> m_socialProfileUrls;
    QList<QString> m_postalAddresses;
    GlobalPermissions m_personalGlobalPermissions;
    bool m_isUserForcedToChangeItsPassword = false;
    bool m_isUserFromDirectoryServer = false;
};
