/*
 * Turns users into the elements used in message bodies and back, as single records, lists or sets.
 * The calls are layered: a set goes through the list overload, and a list through a container
 * whose entries are single-user forms. Lists and sets therefore share one byte form, and a
 * receiver may read either as the other.
 */
#include "UserSerializer.h"

#include "EntityFormUtil.h"

namespace client_server_protocol_impl {

QByteArray UserSerializer::toByteArray(const User& user)
{
    if (user.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt64(user.userId());
    args.appendString(user.userName());
    // Appended without any filter, so a caller that must not send the hash has to clear it in the
    // record first.
    args.appendString(user.passwordHash());
    args.appendInt8(user.status().value());
    args.appendBool(user.isAdmin());
    args.appendByteArray(user.properties().toByteArray());
    args.appendInt64(user.createdUtcMillis());
    args.appendInt64(user.lastModifiedUtcMillis());
    return args.data();
}

QByteArray UserSerializer::toByteArray(const QList<User>& users)
{
    return EntityFormUtil::toContainerForm(users, [](const User& user) { return toByteArray(user); });
}

QByteArray UserSerializer::toByteArray(const UserSet& users)
{
    return toByteArray(users.list());
}

bool UserSerializer::fromByteArray(const QByteArray& bytes, User* user)
{
    if (bytes.isEmpty()) {
        *user = User();
        return true;
    }
    ArgReader reader(bytes);
    const qint64 userId = reader.nextInt64();
    const QString userName = reader.nextString();
    const QString passwordHash = reader.nextString();
    const qint8 status = reader.nextInt8();
    const bool isAdmin = reader.nextBool();
    const QByteArray properties = reader.nextByteArray();
    const qint64 createdUtcMillis = reader.nextInt64();
    const qint64 lastModifiedUtcMillis = reader.nextInt64();
    // The properties and the status are converted only after this check, so a form cut short is
    // refused before they are looked at.
    if (!EntityFormUtil::checkReader(reader))
        return false;
    const UserProperties userProperties = UserProperties::fromByteArray(properties);
    const UserStatus userStatus = UserStatus::fromInt(status);
    *user = User(userId, userName, passwordHash, userStatus, isAdmin, userProperties, createdUtcMillis,
                 lastModifiedUtcMillis);
    return true;
}

bool UserSerializer::fromByteArray(const QByteArray& bytes, QList<User>* users)
{
    const auto readUser = [](const QByteArray& userBytes, User* user) { return fromByteArray(userBytes, user); };
    // The caller's list goes straight to the container reader, so leaving it unchanged on refusal
    // rests on that function.
    return EntityFormUtil::fromContainerForm(bytes, users, readUser);
}

bool UserSerializer::fromByteArray(const QByteArray& bytes, UserSet* users)
{
    // The local list selects the list overload and keeps *users unchanged if that refuses.
    QList<User> list;
    if (!fromByteArray(bytes, &list))
        return false;
    *users = UserSet(list);
    return true;
}

}  // namespace client_server_protocol_impl
