#pragma once

#include "NetworkMessage.h"

namespace calyte_server_control_protocol {

// The control server's administrator account: created when the name is unknown, its password
// replaced when the command is newer than the stored account.
class CreateOrUpdateAdminAccountCommand : public NetworkMessage
{
public:
    // The null command.
    CreateOrUpdateAdminAccountCommand();
    // passwordHash: in the stored password-hash form, made by the control server.
    CreateOrUpdateAdminAccountCommand(const QString& userName, const QString& passwordHash,
                                      qint64 lastModifiedUtcMillis);

    const QString& userName() const { return m_userName; }
    const QString& passwordHash() const { return m_passwordHash; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

    ArgList toArgs() const override;
    // The hash by its size only.
    QString toString() const override;

    // A bad body is logged with the hash by type and size only.
    static CreateOrUpdateAdminAccountCommand fromArgs(const ArgList& args);

private:
    QString m_userName;
    QString m_passwordHash;
    qint64 m_lastModifiedUtcMillis = 0;
};

}  // namespace calyte_server_control_protocol
