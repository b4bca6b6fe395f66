#include "LoginResponseStatus.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace client_server_protocol {

namespace {

constexpr auto kTable = makeEnumerationTable<LoginResponseStatus::Value>({
    {LoginResponseStatus::Success, "Success"},
    {LoginResponseStatus::NoSuchUserError, "NoSuchUserError"},
    {LoginResponseStatus::InvalidPasswordError, "InvalidPasswordError"},
    {LoginResponseStatus::UnknownError, "UnknownError"},
    {LoginResponseStatus::AccountIsNotActiveError, "AccountIsNotActiveError"},
    {LoginResponseStatus::DirectoryServerInvalidCredentialsError, "DirectoryServerInvalidCredentialsError"},
    {LoginResponseStatus::DirectoryServerUnavailableError, "DirectoryServerUnavailableError"},
    {LoginResponseStatus::DirectoryServerMisconfigurationError, "DirectoryServerMisconfigurationError"},
    {LoginResponseStatus::DirectoryServerDuplicateUsersError, "DirectoryServerDuplicateUsersError"},
    {LoginResponseStatus::DirectoryServerUserSearchError, "DirectoryServerUserSearchError"},
    {LoginResponseStatus::DirectoryServerUnsupportedUserNameError, "DirectoryServerUnsupportedUserNameError"},
});

}  // namespace

LoginResponseStatus LoginResponseStatus::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    qCritical() << "Unexpected value:" << value;
    return UnknownError;
}

const FlatSet<LoginResponseStatus>& LoginResponseStatus::all()
{
    static const FlatSet<LoginResponseStatus> values = kTable.toFlatSet<LoginResponseStatus>();
    return values;
}

QString LoginResponseStatus::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}

}  // namespace client_server_protocol
