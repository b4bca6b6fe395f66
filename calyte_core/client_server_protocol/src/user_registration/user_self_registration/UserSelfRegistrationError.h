/*
 * Holds the outcome of a self-registration as a small comparable value around a number. The macro
 * list is the single source for the enumeration and for the lookup table used by fromInt(), all()
 * and name(), which keeps numbers and names in step.
 */
#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define USER_SELF_REGISTRATION_ERROR_VALUES(X)                               \
    X(NoError, 0)                                                            \
    X(UserSelfRegistrationDisabled, 1)                                       \
    X(InvalidUserName, 2)                                                    \
    X(InvalidPassword, 3)                                                    \
    X(EmailAddressVerificationFailed, 4)                                     \
    X(CannotCreateUserInDatabase, 5)                                         \
    X(UnspecifiedError, 6) /* never sent; what an unknown number reads as */

// Why a self-registration was refused, in the order the server checks.
class UserSelfRegistrationError
{
public:
    // The underlying type is qint8, so a number added to the list has to fit into -128 to 127.
    enum Value : qint8 { USER_SELF_REGISTRATION_ERROR_VALUES(ENUMERATION_VALUE) };

    // The implicit conversion lets a bare Value such as NoError be assigned or returned where this
    // class is expected.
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
    // Compares the numbers, so the order of the values follows the list above.
    bool operator<(const UserSelfRegistrationError& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};
