/*
 * Keeps one permission answer up to date for one requester. Engine events lead to refresh(), which
 * asks the subclass's determinePermission() for a new answer, stores it and signals only a real
 * difference. The remaining methods are building blocks for subclasses: they look up the
 * requester, his relations and his effective rights through the engine, and turn missing records
 * into denials that name them.
 */
#include "PermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "EngineEvent.h"
#include "GlobalPermissions.h"
#include "PermissionUtil.h"
#include "RoomPermissions.h"
#include "User.h"

#include <QDebug>

// Does not evaluate: a virtual call from here would not reach the subclass. Until the concrete
// constructor evaluates, the answer is the default denial without a reason.
PermissionWatcher::PermissionWatcher(qint64 requesterUserId, Engine* engine, QObject* parent)
    : QObject(parent)
    , m_requesterUserId(requesterUserId)
    , m_engine(engine)
{
    connect(engine, &Engine::engineEvent, this, &PermissionWatcher::onEngineEvent);
}

// Fallback for a subclass without its own decision: it logs and denies, so a forgotten override
// grants nothing.
Permission PermissionWatcher::determinePermission() const
{
    qCritical() << "Implement me in subclass";
    return Permission::denied();
}

void PermissionWatcher::refresh()
{
    const Permission permission = determinePermission();
    if (permission == m_permission)
        return;
    // Stored before the signal, so a slot that calls permission() reads the new answer, and a
    // nested refresh() finds no difference and ends.
    m_permission = permission;
    emit changed();
}

bool PermissionWatcher::isActiveAdmin() const
{
    return isActiveAdmin(requester());
}

bool PermissionWatcher::isActiveAdmin(const User& user) const
{
    return !user.isNull() && user.isAdmin() && user.status() == UserStatus::Active;
}

bool PermissionWatcher::isRoomModerator(qint64 roomId) const
{
    const UserToRoomRelation relation = requesterRelation(roomId);
    // Callers are expected to have checked membership; a missing relation is logged and answered
    // with false.
    if (relation.isNull()) {
        qCritical() << EngineError::msgUserToRoomRelationNotFound(m_requesterUserId, roomId);
        return false;
    }
    return relation.properties().isModerator();
}

// The event's content is ignored, so any engine event costs a full evaluation. A subclass can
// override this to be more selective.
void PermissionWatcher::onEngineEvent(const EngineEvent&)
{
    refresh();
}

GlobalPermissions PermissionWatcher::requesterGlobalPermissions() const
{
    return PermissionUtil::finalPersonalGlobalPermissions(m_requesterUserId, m_engine);
}

RoomPermissions PermissionWatcher::requesterRoomPermissions(qint64 roomId) const
{
    return PermissionUtil::finalPersonalRoomPermissions(m_requesterUserId, roomId, m_engine);
}

User PermissionWatcher::requester() const
{
    return m_engine->userEngine()->findUserByUserId(m_requesterUserId);
}

UserToRoomRelation PermissionWatcher::requesterRelation(qint64 roomId) const
{
    return m_engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(m_requesterUserId, roomId);
}

Permission PermissionWatcher::activeRequesterCheck(const User& requester) const
{
    // The null record cannot supply the id for the message, so the watcher's own is used.
    if (requester.isNull())
        return Permission::userNotFound(m_requesterUserId);
    if (requester.status() != UserStatus::Active)
        return Permission::denied(QStringLiteral("UserStatus must be active."));
    return Permission::granted();
}

Permission PermissionWatcher::findAttachmentWithTextMessage(qint64 attachmentId, Attachment* attachment,
                                                            TextMessage* textMessage) const
{
    *attachment = m_engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    // The attachment must be found first, as it supplies the message id. On this exit *textMessage
    // is left as the caller passed it.
    if (attachment->isNull())
        return Permission::attachmentNotFound(attachmentId);
    *textMessage = m_engine->textMessageEngine()->findTextMessageByTextMessageId(attachment->textMessageId());
    if (textMessage->isNull())
        return Permission::textMessageNotFound(attachment->textMessageId());
    return Permission::granted();
}

Permission PermissionWatcher::notMember(qint64 userId, qint64 roomId) const
{
    return notMember(userId, roomId, EngineError::msgUserToRoomRelationNotFound(userId, roomId));
}

Permission PermissionWatcher::notMember(qint64 userId, qint64 roomId, const QString& denialReason) const
{
    // Membership itself is not checked here; the caller has already found it missing. The room is
    // looked up just to tell a missing room from a forbidden one.
    const bool roomExists = !m_engine->roomEngine()->findRoomByRoomId(roomId).isNull();
    return Permission::notMember(userId, roomId, roomExists, denialReason);
}

Permission PermissionWatcher::grantedWhen(const PermissionState& right)
{
    // An Inherited state is denied as well, since nothing but Granted passes.
    return right == PermissionState::Granted ? Permission::granted() : Permission::denied();
}
