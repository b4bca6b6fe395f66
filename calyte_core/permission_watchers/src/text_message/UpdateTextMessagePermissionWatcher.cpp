/*
 * Decides whether a message may be edited and, when a new type is given, whether it may become
 * that type. The type change is an extra hurdle in front of the ordinary edit rule: it can refuse,
 * but it cannot grant. An author turning his Regular message into an Issue thus needs the right to
 * create issues and the right to edit his own messages.
 */
#include "UpdateTextMessagePermissionWatcher.h"

#include "CreateIssuesPermissionWatcher.h"
#include "CreateMeetingsPermissionWatcher.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomPermissions.h"

// Regular only fills the member here; it is not read while m_hasTextMessageType is false.
UpdateTextMessagePermissionWatcher::UpdateTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                                                       Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
    , m_hasTextMessageType(false)
    , m_textMessageType(TextMessageType::Regular)
{
    refresh();
}

UpdateTextMessagePermissionWatcher::UpdateTextMessagePermissionWatcher(qint64 textMessageId,
                                                                       const TextMessageType& newTextMessageType,
                                                                       qint64 requesterUserId, Engine* engine,
                                                                       QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
    , m_hasTextMessageType(true)
    , m_textMessageType(newTextMessageType)
{
    refresh();
}

PermissionWatcher* UpdateTextMessagePermissionWatcher::clone(QObject* parent) const
{
    // The flag has to survive the copy. Passing the filler type to the other constructor would
    // turn a plain edit into a type change, refused for a message that is already Regular.
    if (m_hasTextMessageType)
        return new UpdateTextMessagePermissionWatcher(m_textMessageId, m_textMessageType, requesterUserId(), engine(),
                                                      parent);
    return new UpdateTextMessagePermissionWatcher(m_textMessageId, requesterUserId(), engine(), parent);
}

Permission UpdateTextMessagePermissionWatcher::determinePermission() const
{
    const TextMessage textMessage = engine()->textMessageEngine()->findTextMessageByTextMessageId(m_textMessageId);
    if (textMessage.isNull())
        return Permission::textMessageNotFound(m_textMessageId);
    const qint64 roomId = textMessage.roomId();
    if (m_hasTextMessageType) {
        if (m_textMessageType == textMessage.textMessageType())
            return Permission::denied(QStringLiteral("Text message is already has the same text message type"));
        // Starts as granted because a change to a type other than Meeting or Issue needs no
        // creation right. A grant does not return here, since the requester must still be allowed
        // to edit this message.
        Permission permission = Permission::granted();
        if (m_textMessageType == TextMessageType::Meeting)
            permission = CreateMeetingsPermissionWatcher(roomId, textMessage.isComment(), requesterUserId(), engine())
                             .permission();
        else if (m_textMessageType == TextMessageType::Issue)
            permission = CreateIssuesPermissionWatcher(roomId, requesterUserId(), engine()).permission();
        if (permission.isDenied())
            return permission;
    }
    // An administrator edits in the rooms he may read, as a member: else he could rewrite the
    // messages of a private room he is not in.
    if (isActiveAdmin() && !requesterRelation(roomId).isNull())
        return Permission::granted();
    if (isRoomModerator(roomId))
        return Permission::granted();
    // The last ground is authorship, and it holds only while the room lets him edit this kind of
    // message, comment or main-thread.
    if (textMessage.userId() == requesterUserId())
        return grantedWhen(requesterRoomPermissions(roomId).canEditOrDeleteOwnTextMessages(textMessage.isComment()));
    return Permission::denied(QStringLiteral("Requester is not the owner of this text message"));
}
