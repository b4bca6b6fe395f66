/*
 * Wraps an error number for the sending of verification codes in a small value type that can be
 * compared, ordered and named. One macro list feeds both the enumeration here and the table behind
 * fromInt(), all() and name(), so an entry added to the list reaches all of them. Numbers from
 * outside enter through fromInt(), and value() gives the number back.
 */
#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define SEND_EMAIL_ADDRESS_VERIFICATION_CODE_ERROR_VALUES(X)                 \
    X(NoError, 0)                                                            \
    X(UserSelfRegistrationDisabled, 1)                                       \
    X(EmailAddressVerificationDisabled, 2)                                   \
    X(UsernameIsAlreadyInUse, 3)                                             \
    X(EmailAddressIsAlreadyInUse, 4)                                         \
    X(InvalidSmtpServerOptions, 5)                                           \
    X(EmailSendingError, 6)                                                  \
    X(TimedOut, 7)                                                           \
    X(UnspecifiedError, 8) /* never sent; what an unknown number reads as */

// How sending a verification code went; the refusals in the order the server checks.
class SendEmailAddressVerificationCodeError
{
public:
    enum Value : qint8 { SEND_EMAIL_ADDRESS_VERIFICATION_CODE_ERROR_VALUES(ENUMERATION_VALUE) };

    // Not explicit, so a plain Value converts by itself, as the return statements of fromInt()
    // need. Without an argument the object means success.
    SendEmailAddressVerificationCodeError(Value value = NoError)
        : m_value(value)
    {
    }

    static SendEmailAddressVerificationCodeError fromInt(int value);
    static const FlatSet<SendEmailAddressVerificationCodeError>& all();

    // For each listed value, fromInt(value()) gives back an equal object.
    int value() const { return m_value; }
    QString name() const;

    bool operator==(const SendEmailAddressVerificationCodeError& other) const { return m_value == other.m_value; }
    bool operator!=(const SendEmailAddressVerificationCodeError& other) const { return m_value != other.m_value; }
    // Orders by number, so NoError sorts first and UnspecifiedError last.
    bool operator<(const SendEmailAddressVerificationCodeError& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};
