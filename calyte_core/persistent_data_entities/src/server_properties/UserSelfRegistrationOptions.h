#pragma once

#include <QByteArray>
#include <QString>

// Whether people may create their own accounts, and whether that needs a verified e-mail
// address. Stored as a server property.
class UserSelfRegistrationOptions
{
public:
    // The null record.
    UserSelfRegistrationOptions() = default;

    // Self-registration and verification off; used when no property is stored.
    static const UserSelfRegistrationOptions& defaultValue();

    bool isNull() const { return m_isNull; }
    bool isUserSelfRegistrationEnabled() const { return m_isUserSelfRegistrationEnabled; }
    bool isEmailVerificationRequired() const { return m_isEmailVerificationRequired; }

    // Two Bools, also for the null record.
    QByteArray toByteArray() const;
    // Null record, after a critical log line, when the data cannot be read; never fails.
    static UserSelfRegistrationOptions fromByteArray(const QByteArray& data);

    QString toString() const;

private:
    UserSelfRegistrationOptions(bool isUserSelfRegistrationEnabled,
                                bool isEmailVerificationRequired);

    bool m_isNull = true;
    bool m_isUserSelfRegistrationEnabled = false;
    bool m_isEmailVerificationRequired = false;
};
