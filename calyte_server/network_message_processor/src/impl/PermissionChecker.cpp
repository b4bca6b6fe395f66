#include "PermissionChecker.h"

#include "CreateAttachmentForExistingTextMessagePermissionWatcher.h"
#include "CreateAttachmentWithNewTextMessagePermissionWatcher.h"
#include "CreateTextMessagePermissionWatcher.h"
#include "Engine.h"
#include "EngineError.h"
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
#include <QRegularExpression>

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

// Within this time after its creation a message still takes attachments as part of itself.
constexpr qint64 NewTextMessageAttachmentWindowMillis = 15000;

// The denial of a message the server does not expect: this prefix, then the logged text.
const char* const UnexpectedMessageDenialPrefix = "PermissionManager: ";
const char* const UnexpectedMessageText = "Unexpected NetworkMessage: ";

// The parent a request of comments names; 0 for any other message.
qint64 parentTextMessageIdOf(const NetworkMessage& message)
{
    if (message.type() == NetworkMessageType::CreateTextMessageRequest)
        return static_cast<const CreateTextMessageRequest&>(message).parentTextMessageId();
    if (message.type() == NetworkMessageType::TextMessagesInRoomRequest)
        return static_cast<const TextMessagesInRoomRequest&>(message).parentTextMessageId();
    return 0;
}

PermissionOutcome notFoundOutcome(const QString& engineText)
{
    QString clientText;
    PermissionOutcome::isNotFoundText(engineText, &clientText);
    return PermissionOutcome::notFound(clientText);
}

// The numbers of a text, in order.
QList<qint64> numbersIn(const QString& text)
{
    static const QRegularExpression Number(QStringLiteral("-?\\d+"));
    QList<qint64> numbers;
    for (auto it = Number.globalMatch(text); it.hasNext();)
        numbers.append(it.next().captured().toLongLong());
    return numbers;
}

}  // namespace

PermissionChecker::PermissionChecker(qint64 userId, Engine* engine)
    : m_userId(userId)
    , m_engine(engine)
{
}

Permission PermissionChecker::checkPermission(const NetworkMessage& message) const
{
    return checkPermission(message, requestRowOf(message.type()));
}

Permission PermissionChecker::checkPermission(const NetworkMessage& message, const RequestRow& row) const
{
    return row.rule != nullptr ? row.rule(*this, message) : unexpectedMessagePermission(message);
}

Permission PermissionChecker::createAttachmentPermission(qint64 roomId, qint64 textMessageId) const
{
    TextMessageEngine* textMessages = m_engine->textMessageEngine();
    const TextMessage textMessage = textMessageId == -1
                                        ? textMessages->lastTextMessageByUserIdAndRoomId(m_userId, roomId)
                                        : textMessages->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return Permission::denied(EngineError::msgTextMessageNotFoundByTextMessageId(textMessageId));

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 createdUtcMillis = textMessage.createdUtcMillis();
    const bool isJustCreated =
        createdUtcMillis <= now && now - createdUtcMillis < NewTextMessageAttachmentWindowMillis;
    // Only the author's own new message takes files as part of itself; anybody else attaches to
    // an existing message, which needs the rights to change it.
    if (textMessage.userId() == m_userId && (textMessage.text().isEmpty() || isJustCreated)) {
        return CreateAttachmentWithNewTextMessagePermissionWatcher(textMessage.roomId(), textMessage.isComment(),
                                                                   m_userId, m_engine)
            .permission();
    }
    return CreateAttachmentForExistingTextMessagePermissionWatcher(textMessage.textMessageId(), m_userId, m_engine)
        .permission();
}

Permission PermissionChecker::createTextMessagePermission(qint64 roomId, qint64 parentTextMessageId,
                                                          const TextMessageType& textMessageType,
                                                          const QString& text) const
{
    const bool isComment = TextMessage::isParentTextMessageIdDefined(parentTextMessageId);
    if (text.isEmpty()) {
        // A message that only carries files.
        const Permission filesPermission =
            CreateAttachmentWithNewTextMessagePermissionWatcher(roomId, isComment, m_userId, m_engine).permission();
        if (filesPermission.isDenied())
            return filesPermission;
    }
    return CreateTextMessagePermissionWatcher(roomId, isComment, textMessageType, m_userId, m_engine).permission();
}

Permission PermissionChecker::updateTextMessagePermission(qint64 textMessageId,
                                                          const TextMessageType& textMessageType) const
{
    const TextMessage textMessage = m_engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return Permission::denied(EngineError::msgTextMessageNotFoundByTextMessageId(textMessageId));
    if (textMessage.textMessageType() == textMessageType)
        return UpdateTextMessagePermissionWatcher(textMessageId, m_userId, m_engine).permission();
    return UpdateTextMessagePermissionWatcher(textMessageId, textMessageType, m_userId, m_engine).permission();
}

Permission PermissionChecker::endCallPermission(qint64 roomId, qint64 callerUserId) const
{
    const Permission membership = ReadRoomContentPermissionWatcher(roomId, m_userId, m_engine).permission();
    if (membership.isDenied())
        return membership;
    // No call is kept: one who is not the caller ends as a callee, and the callees of a call are
    // members of its room, as its caller is.
    if (callerUserId != m_userId &&
        m_engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(callerUserId, roomId).isNull())
        return Permission::denied(EngineError::msgUserToRoomRelationNotFound(callerUserId, roomId));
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
    const TextMessage textMessage = m_engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return Permission::denied(EngineError::msgTextMessageNotFoundByTextMessageId(textMessageId));
    return ReadRoomContentPermissionWatcher(textMessage.roomId(), m_userId, m_engine).permission();
}

Permission PermissionChecker::unexpectedMessagePermission(const NetworkMessage& message) const
{
    const QString text = QLatin1String(UnexpectedMessageText) + message.toString();
    qWarning().noquote() << text;
    return Permission::denied(QLatin1String(UnexpectedMessageDenialPrefix) + text);
}

PermissionOutcome PermissionChecker::outcomeOf(const NetworkMessage& message, const Permission& permission) const
{
    if (permission.isGranted())
        return PermissionOutcome::permitted();
    const QString& reason = permission.denialReason();
    // The room of a missing parent is no room at all.
    const qint64 parentId = parentTextMessageIdOf(message);
    if (TextMessage::isParentTextMessageIdDefined(parentId)
        && m_engine->textMessageEngine()->findTextMessageByTextMessageId(parentId).isNull())
        return notFoundOutcome(EngineError::msgTextMessageNotFoundByTextMessageId(parentId));
    if (reason.isEmpty() && message.type() == NetworkMessageType::CreateTextMessageRequest) {
        const auto& request = static_cast<const CreateTextMessageRequest&>(message);
        const qint64 roomId = request.roomId();
        if (m_engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(m_userId, roomId).isNull())
            return outcomeOf(message, Permission::denied(EngineError::msgUserToRoomRelationNotFound(m_userId, roomId)));
    }
    QString clientText;
    if (PermissionOutcome::isNotFoundText(reason, &clientText))
        return PermissionOutcome::notFound(clientText);
    // An engine text is matched whole, rebuilt from the numbers it holds.
    const QList<qint64> numbers = numbersIn(reason);
    if (numbers.size() == 1) {
        if (reason == EngineError::msgTopLevelTextMessageExpectedByTextMessageId(numbers.first())) {
            return PermissionOutcome::forbidden(
                QStringLiteral("Permission denied: message %1 is not a top-level message.").arg(numbers.first()));
        }
    }
    if (numbers.size() == 2 && reason == EngineError::msgUserToRoomRelationNotFound(numbers.at(0), numbers.at(1))) {
        const qint64 userId = numbers.at(0);
        const qint64 roomId = numbers.at(1);
        if (m_engine->roomEngine()->findRoomByRoomId(roomId).isNull())
            return notFoundOutcome(EngineError::msgRoomNotFoundByRoomId(roomId));
        return PermissionOutcome::forbidden(
            QStringLiteral("Permission denied: user %1 is not a member of room %2.").arg(userId).arg(roomId));
    }
    if (reason == QLatin1String("User is not exists"))
        return PermissionOutcome::notFound(QStringLiteral("No such user."));
    if (reason == QLatin1String("Room is not exists"))
        return PermissionOutcome::notFound(QStringLiteral("No such room."));
    if (reason.startsWith(QLatin1String(UnexpectedMessageDenialPrefix) + QLatin1String(UnexpectedMessageText)))
        return PermissionOutcome::forbidden(
            QStringLiteral("Permission denied: the server does not expect this request."));
    return PermissionOutcome::forbidden(permission.displayText());
}

}  // namespace network_message_processor_impl
