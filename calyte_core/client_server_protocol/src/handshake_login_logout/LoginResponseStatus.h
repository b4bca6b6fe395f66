#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

namespace client_server_protocol {

// The outcome of a login. 7 is not a status.
class LoginResponseStatus
{
public:
    enum Value : qint8 {
        Success = 0,
        NoSuchUserError = 1,
        InvalidPasswordError = 2,
        UnknownError = 3,
        AccountIsNotActiveError = 4,
        DirectoryServerInvalidCredentialsError = 5,
        DirectoryServerUnavailableError = 6,
        DirectoryServerMisconfigurationError = 8,
        DirectoryServerDuplicateUsersError = 9,
        DirectoryServerUserSearchError = 10,
        DirectoryServerUnsupportedUserNameError = 11,
    };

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
    bool operator<(const LoginResponseStatus& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

}  // namespace client_server_protocol
