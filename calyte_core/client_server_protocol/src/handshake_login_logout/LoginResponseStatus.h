/*
 * One list of names and numbers drives the status type: it is expanded into the enumeration here
 * and into the table behind fromInt(), all() and name(), so a status is added in one place.
 * Numbers read as plain integers enter through fromInt(), while code that knows the outcome uses
 * the enumerators directly.
 */
#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

namespace client_server_protocol {

// The values with their numbers, X(name, number).
#define LOGIN_RESPONSE_STATUS_VALUES(X)            \
    X(Success, 0)                                  \
    X(NoSuchUserError, 1)                          \
    X(InvalidPasswordError, 2)                     \
    X(UnknownError, 3)                             \
    X(AccountIsNotActiveError, 4)                  \
    X(DirectoryServerInvalidCredentialsError, 5)   \
    X(DirectoryServerUnavailableError, 6)          \
    X(DirectoryServerMisconfigurationError, 8)     \
    X(DirectoryServerDuplicateUsersError, 9)       \
    X(DirectoryServerUserSearchError, 10)          \
    X(DirectoryServerUnsupportedUserNameError, 11)

// The outcome of a login. 7 is not a status.
class LoginResponseStatus
{
public:
    // The numbers must fit a signed byte, so none may be above 127.
    enum Value : qint8 { LOGIN_RESPONSE_STATUS_VALUES(ENUMERATION_VALUE) };

    // Implicit, so that an enumerator can be returned or assigned where a status is expected, as
    // fromInt() does.
    LoginResponseStatus(Value value = UnknownError)
        : m_value(value)
    {
    }

    // A number that is no status is logged and gives UnknownError.
    static LoginResponseStatus fromInt(int value);
    static const FlatSet<LoginResponseStatus>& all();

    int value() const { return m_value; }
    QString name() const;

    bool operator==(const LoginResponseStatus& other) const { return m_value == other.m_value; }
    bool operator!=(const LoginResponseStatus& other) const { return m_value != other.m_value; }
    // Orders by number, so Success comes first.
    bool operator<(const LoginResponseStatus& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

}  // namespace client_server_protocol
