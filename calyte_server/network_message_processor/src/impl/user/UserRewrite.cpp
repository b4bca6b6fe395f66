/*
 * Changes an account by reading it, letting a callback edit a copy of its fields and storing a
 * newly built user.
 */
#include "UserRewrite.h"

#include "Engine.h"
#include "EngineError.h"
#include "UserEngine.h"

#include <QDateTime>

namespace network_message_processor_impl {

QString UserRewrite::rewrite(Engine* engine, qint64 userId, const std::function<QString(UserRewrite&)>& change)
{
    const User user = engine->userEngine()->findUserByUserId(userId);
    if (user.isNull())
        return EngineError::msgUserNotFoundByUserId(userId);
    // The values are matched to the members by position, so their order must follow the
    // declaration in the struct.
    UserRewrite fields{user.userName(), user.passwordHash(), user.status(), user.isAdmin(), user.properties()};
    const QString refusal = change(fields);
    // Returns before the write, so a refused change leaves the stored user as it was, even if the
    // callback has already altered some fields.
    if (!refusal.isEmpty())
        return refusal;
    // Id and creation time are taken from the stored user, as the callback has no access to them.
    // The write happens even when no field has changed.
    engine->userEngine()->updateUser(User(user.userId(), fields.userName, fields.passwordHash, fields.status,
                                          fields.isAdmin, fields.properties, user.createdUtcMillis(),
                                          QDateTime::currentMSecsSinceEpoch()));
    return QString();
}

client_server_protocol::ResponseError UserRewrite::responseError(const QString& errorText)
{
    return errorText.isEmpty() ? client_server_protocol::ResponseError() : client_server_protocol::ResponseError(errorText);
}

}  // namespace network_message_processor_impl
