/*
 * Returns the outcome of a password reset: the user id and the new temporary password, or an
 * error.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The temporary password for the administrator to pass on; empty with an error.
class ForceUserToChangeItsPasswordResponse : public ResponseOf<ForceUserToChangeItsPasswordResponse>
{
public:
    ForceUserToChangeItsPasswordResponse() = default;
    ForceUserToChangeItsPasswordResponse(int requestId, const ResponseError& error, qint64 userId,
                                         const QString& newTemporaryPassword)
        : ResponseOf(requestId, error)
        , m_userId(userId)
        , m_newTemporaryPassword(newTemporaryPassword)
    {
    }

    qint64 userId() const { return m_userId; }
    const QString& newTemporaryPassword() const { return m_newTemporaryPassword; }

    static auto body()
    {
        // The item carries the password itself, since the administrator has to pass it on. The
        // password marker with its length label concerns the text form; keep it when changing this
        // list.
        return declareBody(CALYTE_ITEM(m_userId), CALYTE_ITEM(m_newTemporaryPassword).password(".length()"));
    }

private:
    qint64 m_userId = 0;
    QString m_newTemporaryPassword;
};

}  // namespace client_server_protocol
