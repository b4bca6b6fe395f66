/*
 * Carries an account's name, password hash and modification time as a three-item ArgList. toArgs()
 * and fromArgs() mirror each other and must keep the same item order. The hash stays out of the
 * texts: toString() gives its size, and the log line for a bad body is told which item to hide.
 */
#include "CreateOrUpdateAdminAccountCommand.h"

#include "ArgReader.h"
#include "ToStringHelper.h"

#include <QDebug>

namespace calyte_server_control_protocol {

namespace {

// The hash's place in the list built by toArgs(), counted from 0: name 0, hash 1, time 2. It must
// follow the hash if the items are reordered, or the log would hide the wrong one.
constexpr qint64 kPasswordHashIndex = 1;

}  // namespace

CreateOrUpdateAdminAccountCommand::CreateOrUpdateAdminAccountCommand()
    : NetworkMessage(NetworkMessageType::CreateOrUpdateAdminAccountCommand, true)
{
}

CreateOrUpdateAdminAccountCommand::CreateOrUpdateAdminAccountCommand(const QString& userName,
                                                                     const QString& passwordHash,
                                                                     qint64 lastModifiedUtcMillis)
    : NetworkMessage(NetworkMessageType::CreateOrUpdateAdminAccountCommand, false)
    , m_userName(userName)
    , m_passwordHash(passwordHash)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

ArgList CreateOrUpdateAdminAccountCommand::toArgs() const
{
    ArgList args;
    args.appendString(m_userName);
    args.appendString(m_passwordHash);
    args.appendInt64(m_lastModifiedUtcMillis);
    return args;
}

QString CreateOrUpdateAdminAccountCommand::toString() const
{
    ToStringHelper helper = textHelper();
    helper.append(QStringLiteral("m_userName"), m_userName);
    helper.append(QStringLiteral("m_passwordHash.size()"), QString::number(m_passwordHash.size()));
    helper.append(QStringLiteral("m_lastModifiedUtcMillis"), QString::number(m_lastModifiedUtcMillis));
    return helper.toString();
}

CreateOrUpdateAdminAccountCommand CreateOrUpdateAdminAccountCommand::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const QString userName = reader.nextString();
    const QString passwordHash = reader.nextString();
    const qint64 lastModifiedUtcMillis = reader.nextInt64();
    // Asked once, after the three reads and before a value is used; one bad item makes the whole
    // command null.
    if (reader.hasError()) {
        qCritical() << "Wrong args:" << args.toString(FlatSet<qint64>{kPasswordHashIndex});
        return CreateOrUpdateAdminAccountCommand();
    }
    return CreateOrUpdateAdminAccountCommand(userName, passwordHash, lastModifiedUtcMillis);
}

}  // namespace calyte_server_control_protocol
