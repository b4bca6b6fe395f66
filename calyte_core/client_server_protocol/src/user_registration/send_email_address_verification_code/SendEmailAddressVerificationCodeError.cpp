#include "SendEmailAddressVerificationCodeError.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

constexpr auto kTable = makeEnumerationTable<SendEmailAddressVerificationCodeError::Value>({
    {SendEmailAddressVerificationCodeError::NoError, "NoError"},
    {SendEmailAddressVerificationCodeError::UserSelfRegistrationDisabled, "UserSelfRegistrationDisabled"},
    {SendEmailAddressVerificationCodeError::EmailAddressVerificationDisabled, "EmailAddressVerificationDisabled"},
    {SendEmailAddressVerificationCodeError::UsernameIsAlreadyInUse, "UsernameIsAlreadyInUse"},
    {SendEmailAddressVerificationCodeError::EmailAddressIsAlreadyInUse, "EmailAddressIsAlreadyInUse"},
    {SendEmailAddressVerificationCodeError::InvalidSmtpServerOptions, "InvalidSmtpServerOptions"},
    {SendEmailAddressVerificationCodeError::EmailSendingError, "EmailSendingError"},
    {SendEmailAddressVerificationCodeError::TimedOut, "TimedOut"},
    {SendEmailAddressVerificationCodeError::UnspecifiedError, "UnspecifiedError"},
});

}  // namespace

SendEmailAddressVerificationCodeError SendEmailAddressVerificationCodeError::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    qCritical() << "Unhandled case:" << value;
    return UnspecifiedError;
}

const FlatSet<SendEmailAddressVerificationCodeError>& SendEmailAddressVerificationCodeError::all()
{
    static const FlatSet<SendEmailAddressVerificationCodeError> values = kTable.toFlatSet<SendEmailAddressVerificationCodeError>();
    return values;
}

QString SendEmailAddressVerificationCodeError::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << int(m_value);
    return kTable.nameOrNumber(m_value);
}
