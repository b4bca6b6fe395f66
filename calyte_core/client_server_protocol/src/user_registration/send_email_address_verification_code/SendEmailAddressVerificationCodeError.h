#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// How sending a verification code went; the refusals in the order the server checks.
class SendEmailAddressVerificationCodeError
{
public:
    enum Value : qint8 {
        NoError = 0,
        UserSelfRegistrationDisabled = 1,
        EmailAddressVerificationDisabled = 2,
        UsernameIsAlreadyInUse = 3,
        EmailAddressIsAlreadyInUse = 4,
        InvalidSmtpServerOptions = 5,
        EmailSendingError = 6,
        TimedOut = 7,
        UnspecifiedError = 8,  // never sent; what an unknown number reads as
    };

    SendEmailAddressVerificationCodeError(Value value = NoError)
        : m_value(value)
    {
    }

    static SendEmailAddressVerificationCodeError fromInt(int value);
    static const FlatSet<SendEmailAddressVerificationCodeError>& all();

    int value() const { return m_value; }
    QString name() const;

    bool operator==(const SendEmailAddressVerificationCodeError& other) const { return m_value == other.m_value; }
    bool operator!=(const SendEmailAddressVerificationCodeError& other) const { return m_value != other.m_value; }
    bool operator<(const SendEmailAddressVerificationCodeError& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};
