/*
 * Converts error numbers to values and names through one constant table, generated from the value
 * list in the header.
 */
#include "SendEmailAddressVerificationCodeError.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = SendEmailAddressVerificationCodeError::Value;
constexpr auto kTable = makeEnumerationTable<Value>({SEND_EMAIL_ADDRESS_VERIFICATION_CODE_ERROR_VALUES(ENUMERATION_ENTRY)});

}  // namespace

SendEmailAddressVerificationCodeError SendEmailAddressVerificationCodeError::fromInt(int value)
{
    // For example, 3 gives UsernameIsAlreadyInUse, while 9 or -1 is not in the table and ends as
    // UnspecifiedError.
    if (kTable.contains(value))
        return static_cast<Value>(value);
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unhandled case:" << value;
    return UnspecifiedError;
}

const FlatSet<SendEmailAddressVerificationCodeError>& SendEmailAddressVerificationCodeError::all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const FlatSet<SendEmailAddressVerificationCodeError> values = kTable.toFlatSet<SendEmailAddressVerificationCodeError>();
    return values;
}

QString SendEmailAddressVerificationCodeError::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << int(m_value);
    return kTable.nameOrNumber(m_value);
}
