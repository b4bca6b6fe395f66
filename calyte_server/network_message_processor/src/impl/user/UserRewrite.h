#pragma once

#include "ResponseError.h"
#include "User.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class Engine;

namespace network_message_processor_impl {

// The one step of every handler that changes one thing of an existing account: find the user,
// let the handler change its copy (or refuse), and write it back with the current time as its
// last change. Id and creation time are kept.
struct UserRewrite
{
    QString userName;
    QString passwordHash;
    UserStatus status;
    bool isAdmin = false;
    UserProperties properties;

    // The change gets the stored values and returns an error text to refuse, or an empty text.
    // Returns the not-found text for a missing user, the change's refusal, or an empty text after
    // the write.
    static QString rewrite(Engine* engine, qint64 userId, const std::function<QString(UserRewrite&)>& change);
    // No error for an empty text.
    static client_server_protocol::ResponseError responseError(const QString& errorText);
};

}  // namespace network_message_processor_impl
