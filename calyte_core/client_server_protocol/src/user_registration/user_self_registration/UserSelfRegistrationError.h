#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// Why a self-registration was refused, in the order the server checks.
class UserSelfRegistrationError
{
public:
    enum Value : qint8 {
        NoError = 0,
        UserSelfRegistrationDisabled = 1,
        InvalidUserName = 2,
        InvalidPassword = 3,
        EmailAddressVerificationFailed = 4,
        CannotCreateUserInDatabase = 5,
        UnspecifiedError = 6,  // never sent; what an unknown number reads as
    };

    UserSelfRegistrationError(Value value = NoError)
        : m_value(value)
    {
    }

    static UserSelfRegistrationError fromInt(int value);
    static const FlatSet<UserSelfRegistrationError>& all();

    int value() const { return m_value; }
    QString name() const;

    bool operator==(const UserSelfRegistrationError& other) const { return m_value == other.m_value; }
    bool operator!=(const UserSelfRegistrationError& other) const { return m_value != other.m_value; }
    bool operator<(const UserSelfRegistrationError& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};
