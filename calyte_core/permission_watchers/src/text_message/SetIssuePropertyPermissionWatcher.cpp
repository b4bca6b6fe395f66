/*
 * Decides who may change the properties of an issue, a wider circle than those who may edit its
 * text. Existence and membership are settled first, then the edit rule is borrowed from
 * UpdateTextMessagePermissionWatcher, and only after that do the grounds peculiar to issues count.
 */
#include "SetIssuePropertyPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "RoomPermissions.h"
#include "UpdateTextMessagePermissionWatcher.h"

SetIssuePropertyPermissionWatcher::SetIssuePropertyPermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                                                     Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
{
    refresh();
}

PermissionWatcher* SetIssuePropertyPermissionWatcher::clone(QObject* parent) const
{
    return new SetIssuePropertyPermissionWatcher(m_textMessageId, requesterUserId(), engine(), parent);
}

Permission SetIssuePropertyPermissionWatcher::determinePermission() const
{
    const TextMessage textMessage = engine()->textMessageEngine()->findTextMessageByTextMessageId(m_textMessageId);
    if (textMessage.isNull())
        return Permission::textMessageNotFound(m_textMessageId);
    if (requester().isNull())
        return Permission::userNotFound(requesterUserId());
    // Applies to administrators too, and must precede the grants below: an author or assignee
    // without a relation to the room would otherwise still pass.
    if (requesterRelation(textMessage.roomId()).isNull())
        return notMember(requesterUserId(), textMessage.roomId());
    // Comes before the type check, so someone with the edit right is granted even on a message
    // that is not an issue.
    if (UpdateTextMessagePermissionWatcher(m_textMessageId, requesterUserId(), engine()).permission().isGranted())
        return Permission::granted();
    if (textMessage.textMessageType() != TextMessageType::Issue)
        return Permission::denied(QStringLiteral("Issue expected"));
    if (textMessage.userId() == requesterUserId() ||
        textMessage.properties().issueAssignees().contains(requesterUserId())) {
        return Permission::granted();
    }
    return grantedWhen(requesterRoomPermissions(textMessage.roomId()).canChangePropertiesOfUnrelatedIssues());
}
