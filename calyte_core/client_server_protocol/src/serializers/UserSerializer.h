#pragma once

#include "User.h"
#include "UserSet.h"

#include <QByteArray>
#include <QList>

namespace client_server_protocol_impl {

// Users inside message bodies. The password hash goes out exactly as the record holds it: the
// senders of user lists clear it beforehand. A null user is the empty form; readers change their
// output only when they return true.
class UserSerializer
{
public:
    UserSerializer() = delete;

    static QByteArray toByteArray(const User& user);
    static QByteArray toByteArray(const QList<User>& users);
    static QByteArray toByteArray(const UserSet& users);

    static bool fromByteArray(const QByteArray& bytes, User* user);
    // In the order received, repeated ids included.
    static bool fromByteArray(const QByteArray& bytes, QList<User>* users);
    // The list form made a set: sorted by id, one user per id.
    static bool fromByteArray(const QByteArray& bytes, UserSet* users);
};

}  // namespace client_server_protocol_impl
