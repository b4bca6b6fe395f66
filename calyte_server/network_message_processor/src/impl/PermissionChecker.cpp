/*
 * Decides whether one user may send one message, and why not. The type of the message picks a row,
 * the rule of that row is called back with this checker, and a row without a rule ends in a logged
 * denial. The rules that name a text message look it up first, because its room, author and type
 * decide which watcher is asked. The Web API path runs the same rule, then adds checks of its own,
 * and outcomeOf turns the result into an answer. A checker holds just a user id and an engine
 * pointer it does not own, so each check reads the engine's current data.
 */
#include "PermissionChecker.h"

#include "CreateAttachmentForExistingTextMessagePermissionWatcher.h"
#include "CreateAttachmentWithNewTextMessagePermissionWatcher.h"
#include "CreateTextMessagePermissionWatcher.h"
#include "Engine.h"
#include "LogRateLimiter.h"
#include "NetworkMessageClasses.h"
#include "ReadRoomContentPermissionWatcher.h"
#include "RequestRows.h"
#include "RoomEngine.h"
#include "TextMessageEngine.h"
#include "UpdateTextMessagePermissionWatcher.h"
#include "UserEngine.h"
#include "UserToRoomRelationEngine.h"

#include <QDateTime>
#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

// Within this time after its creation a message still takes attachments as part of itself.
constexpr qint64 NewTextMessageAttachmentWindowMillis = 15000;

// The denial of a message the server does not expect: this prefix, then the logged text.
const char* const UnexpectedMessageDenialPrefix = "PermissionManager: ";
// Serves both as the start of the logged line and, after the prefix, as part of the denial reason.
const char* const UnexpectedMessageText = "Unexpected NetworkMessage: ";

// The denial of a request of comments whose parent does not exist names the parent.
Permission withMissingParent(const Permission& permission, qint64 parentTextMessageId, Engine* engine)
{
    // A granted permission passes unchanged even when the parent is missing, and the lookup runs
    // only for a denial with a defined parent.
    if (permission.isGranted() || !TextMessage::isParentTextMessageIdDefined(parentTextMessageId)
        || !engine->textMessageEngine()->findTextMessageByTextMessageId(parentTextMessageId).isNull())
        return permission;
    return permission.because(Permission::Cause::NotFound,
                              Permission::textMessageNotFound(parentTextMessageId).clientReason());
}

}  // namespace

// The engine is kept as a bare pointer, so it must outlive the checker.
PermissionChecker::PermissionChecker(qint64 userId, Engine* engine)
    : m_userId(userId)
    , m_engine(engine)
{
}

Permission PermissionChecker::checkPermission(const NetworkMessage& message) const
{
    // A number without a row still yields a valid reference, to a row whose rule is null.
    return checkPermission(message, requestRowOf(message.type()));
}

Permission PermissionChecker::checkPermission(const NetworkMessage& message, const RequestRow& row) const
{
    // The row must be the one of this message's type: its rule casts the message to the row's
    // class without a check.
    return row.rule != nullptr ? row.rule(*this, message) : unexpectedMessagePermission(message);
}

Permission PermissionChecker::createAttachmentPermission(qint64 roomId, qint64 textMessageId) const
{
    TextMessageEngine* textMessages = m_engine->textMessageEngine();
    // The id -1 stands for the user's latest message in the room. roomId serves this search alone;
    // the checks below take the room from the message found.
    const TextMessage textMessage = textMessageId == -1
                                        ? textMessages->lastTextMessageByUserIdAndRoomId(m_userId, roomId)
                                        : textMessages->findTextMessageByTextMessageId(textMessageId);
    // Must come before the author, text and time are read. With -1 it also catches a user who has
    // written nothing in the room yet.
    if (textMessage.isNull())
        return Permission::textMessageNotFound(textMessageId);

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 createdUtcMillis = textMessage.createdUtcMillis();
    // A creation time ahead of the clock does not count as new; without the first test its
    // negative age would pass as below the window. An age of 14999 ms is still new, 15000 ms is
    // not.
    const bool isJustCreated =
        createdUtcMillis <= now && now - createdUtcMillis < NewTextMessageAttachmentWindowMillis;
    // Only the author's own new message takes files as part of itself; anybody else attaches to
    // an existing message, which needs the rights to change it.
    if (textMessage.userId() == m_userId && (textMessage.text().isEmpty() || isJustCreated)) {
        // An own message with empty text gets here at any age, since the time window matters only
        // once there is text.
        return CreateAttachmentWithNewTextMessagePermissionWatcher(textMessage.roomId(), textMessage.isComment(),
                                                                   m_userId, m_engine)
            .permission();
    }
    // Takes the id from the message found, as the parameter may still be -1.
    return CreateAttachmentForExistingTextMessagePermissionWatcher(textMessage.textMessageId(), m_userId, m_engine)
        .permission();
}

Permission PermissionChecker::createTextMessagePermission(qint64 roomId, qint64 parentTextMessageId,
                                                          const TextMessageType& textMessageType,
                                                          const QString& text) const
{
    // A defined parent makes the message a comment, which both watchers below are told.
    const bool isComment = TextMessage::isParentTextMessageIdDefined(parentTextMessageId);
    if (text.isEmpty()) {
        // A message that only carries files.
        const Permission filesPermission =
            CreateAttachmentWithNewTextMessagePermissionWatcher(roomId, isComment, m_userId, m_engine).permission();
        // Only a denial returns here. A granted files permission goes on to the check below, so a
        // message without text needs both rights.
        if (filesPermission.isDenied())
            return withMissingParent(filesPermission, parentTextMessageId, m_engine);
    }
    Permission permission =
        CreateTextMessagePermissionWatcher(roomId, isComment, textMessageType, m_userId, m_engine).permission();
    // The right a non-member lacks is the membership; the reason stays empty.
    if (permission.isDenied() && permission.denialReason().isEmpty()
        && m_engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(m_userId, roomId).isNull()) {
        // A missing room has no relation either, so the lookup above cannot tell it from a room
        // the user is not in; this flag does.
        const bool roomExists = !m_engine->roomEngine()->findRoomByRoomId(roomId).isNull();
        permission = Permission::notMember(m_userId, roomId, roomExists, QString());
    }
    // Comes last, so that a missing parent takes precedence over the missing membership as the
    // cause named.
    return withMissingParent(permission, parentTextMessageId, m_engine);
}

Permission PermissionChecker::updateTextMessagePermission(qint64 textMessageId,
                                                          const TextMessageType& textMessageType) const
{
    const TextMessage textMessage = m_engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    // Without this test the type of a null message would be compared below and could choose either
    // watcher.
    if (textMessage.isNull())
        return Permission::textMessageNotFound(textMessageId);
    // An unchanged type is no change of type, so the watcher is asked without one; otherwise it is
    // given the new type to judge as well.
    if (textMessage.textMessageType() == textMessageType)
        return UpdateTextMessagePermissionWatcher(textMessageId, m_userId, m_engine).permission();
    return UpdateTextMessagePermissionWatcher(textMessageId, textMessageType, m_userId, m_engine).permission();
}

Permission PermissionChecker::endCallPermission(qint64 roomId, qint64 callerUserId) const
{
    // The requester's own right to read the room comes first, so somebody outside it gets this
    // denial and learns nothing about the caller's membership.
    const Permission membership = ReadRoomContentPermissionWatcher(roomId, m_userId, m_engine).permission();
    if (membership.isDenied())
        return membership;
    // No call is kept: one who is not the caller ends as a callee, and the callees of a call are
    // members of its room, as its caller is.
    if (callerUserId != m_userId &&
        m_engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(callerUserId, roomId).isNull())
        return Permission::notMember(callerUserId, roomId, true);
    // Reached by the caller, for whom the first check is enough, and by others when the caller
    // they name belongs to the room.
    return Permission::granted();
}

Permission PermissionChecker::userSessionInfosPermission(qint64 targetUserId) const
{
    // The administrator flag alone counts here, whatever the status.
    if (targetUserId == m_userId || m_engine->userEngine()->findUserByUserId(m_userId).isAdmin())
        return Permission::granted();
    return Permission::denied();
}

Permission PermissionChecker::textMessageReactionPermission(qint64 textMessageId) const
{
    // The request carries no room, so the message supplies it. checkWebApiPermission uses this
    // rule too, for each message id a request names.
    const TextMessage textMessage = m_engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return Permission::textMessageNotFound(textMessageId);
    return ReadRoomContentPermissionWatcher(textMessage.roomId(), m_userId, m_engine).permission();
}

Permission PermissionChecker::textMessagesInRoomPermission(qint64 roomId, qint64 parentTextMessageId) const
{
    // Reading is decided by the room alone. The parent only changes the cause of a denial, so a
    // granted request with an unknown parent stays granted.
    return withMissingParent(ReadRoomContentPermissionWatcher(roomId, m_userId, m_engine).permission(),
                             parentTextMessageId, m_engine);
}

Permission PermissionChecker::unexpectedMessagePermission(const NetworkMessage& message) const
{
    const QString text = QLatin1String(UnexpectedMessageText) + message.toString();
    // Static, so all checkers share one limit and a client cannot evade it by causing new checkers
    // to be made. The limit covers the log line only; the denial below is returned every time.
    static LogRateLimiter limiter(QStringLiteral("Unexpected messages"));
    if (limiter.allow())
        qWarning().noquote() << text;
    // The full message text goes into the first reason, while the last argument is a fixed
    // sentence that repeats nothing of the message.
    return Permission::denied(QLatin1String(UnexpectedMessageDenialPrefix) + text, Permission::Cause::Forbidden,
                              QStringLiteral("Permission denied: the server does not expect this request."));
}

Permission PermissionChecker::checkWebApiPermission(const NetworkMessage& message, const RequestRow& row) const
{
    // The row's rule goes first, so a request it denies causes none of the lookups below.
    const Permission permission = checkPermission(message, row);
    if (permission.isDenied())
        return permission;
    if (message.type() == NetworkMessageType::CreatePrivateRoomRequest) {
        // The engine makes no room with a user who does not exist, and would answer room 0.
        const qint64 otherUserId = static_cast<const CreatePrivateRoomRequest&>(message).userId();
        if (m_engine->userEngine()->findUserByUserId(otherUserId).isNull())
            return Permission::userNotFound(otherUserId);
        // This request names no text messages, so the loop below has nothing to add.
        return permission;
    }
    // Stays empty for other types, which then skip the loop. Comparing the type first is what
    // makes each cast below valid.
    QList<qint64> textMessageIds;
    if (message.type() == NetworkMessageType::SetTextMessagesReadTimestampsRequest)
        textMessageIds = static_cast<const SetTextMessagesReadTimestampsRequest&>(message).textMessageIds();
    else if (message.type() == NetworkMessageType::TextMessagesRequest)
        textMessageIds = static_cast<const TextMessagesRequest&>(message).textMessageIds().toList();
    // One bad id refuses the whole request: with three ids of which the second does not exist, the
    // answer is its denial and the third is not looked up.
    for (const qint64 textMessageId : textMessageIds) {
        const Permission read = textMessageReactionPermission(textMessageId);
        if (read.isDenied())
            return read;
    }
    return permission;
}

PermissionOutcome PermissionChecker::outcomeOf(const Permission& permission)
{
    if (permission.isGranted())
        return PermissionOutcome::permitted();
    // Only a denial that names NotFound as its cause is answered as not found; whatever other
    // cause it has, it falls through to forbidden.
    if (permission.isNotFound())
        return PermissionOutcome::notFound(permission.clientReason());
    return PermissionOutcome::forbidden(permission.clientReason());
}

}  // namespace network_message_processor_impl
