/*
 * Decides from the room id and the comment flag alone, as no message exists yet to read them from.
 * Membership is tested first, then the effective room rights are asked.
 */
#include "CreateAttachmentWithNewTextMessagePermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "RoomPermissions.h"

CreateAttachmentWithNewTextMessagePermissionWatcher::CreateAttachmentWithNewTextMessagePermissionWatcher(
    qint64 roomId, bool isComment, qint64 requesterUserId, Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
    , m_isComment(isComment)
{
    refresh();
}

PermissionWatcher* CreateAttachmentWithNewTextMessagePermissionWatcher::clone(QObject* parent) const
{
    return new CreateAttachmentWithNewTextMessagePermissionWatcher(m_roomId, m_isComment, requesterUserId(), engine(),
                                                                   parent);
}

Permission CreateAttachmentWithNewTextMessagePermissionWatcher::determinePermission() const
{
    // Gives an outsider the membership reason instead of a plain refusal for a missing right.
    if (requesterRelation(m_roomId).isNull())
        return notMember(requesterUserId(), m_roomId);
    return grantedWhen(requesterRoomPermissions(m_roomId).canSendFilesIntoRoom(m_isComment));
}
