/*
 * Looks up self-registration errors by number and by name in one constant table generated from the
 * header's value list.
 */
#include "UserSelfRegistrationError.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = UserSelfRegistrationError::Value;
constexpr auto kTable = makeEnumerationTable<Value>({USER_SELF_REGISTRATION_ERROR_VALUES(ENUMERATION_ENTRY)});

}  // namespace

UserSelfRegistrationError UserSelfRegistrationError::fromInt(int value)
{
    // For example, 4 gives EmailAddressVerificationFailed; 7 is past the list and becomes
    // UnspecifiedError.
    if (kTable.contains(value))
        return static_cast<Value>(value);
    // Only the log line depends on this check; the fallback value is returned either way.
    if (allowsUnexpectedEnumerationValueLine())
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
