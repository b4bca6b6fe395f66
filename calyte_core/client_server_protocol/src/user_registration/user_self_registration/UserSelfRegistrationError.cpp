#include "UserSelfRegistrationError.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

constexpr auto kTable = makeEnumerationTable<UserSelfRegistrationError::Value>({
    {UserSelfRegistrationError::NoError, "NoError"},
    {UserSelfRegistrationError::UserSelfRegistrationDisabled, "UserSelfRegistrationDisabled"},
    {UserSelfRegistrationError::InvalidUserName, "InvalidUserName"},
    {UserSelfRegistrationError::InvalidPassword, "InvalidPassword"},
    {UserSelfRegistrationError::EmailAddressVerificationFailed, "EmailAddressVerificationFailed"},
    {UserSelfRegistrationError::CannotCreateUserInDatabase, "CannotCreateUserInDatabase"},
    {UserSelfRegistrationError::UnspecifiedError, "UnspecifiedError"},
});

}  // namespace

UserSelfRegistrationError UserSelfRegistrationError::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    qCritical() << "Unhandled case:" << value;
    return UnspecifiedError;
}

const FlatSet<UserSelfRegistrationError>& UserSelfRegistrationError::all()
{
    static const FlatSet<UserSelfRegistrationError> values = kTable.toFlatSet<UserSelfRegistrationError>();
    return values;
}

QString UserSelfRegistrationError::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << int(m_value);
    return kTable.nameOrNumber(m_value);
}
