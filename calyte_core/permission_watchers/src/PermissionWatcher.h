#pragma once

#include "Permission.h"

#include <QObject>
#include <QtGlobal>

class Attachment;
class Engine;
class EngineEvent;
class GlobalPermissions;
class RoomPermissions;
class TextMessage;
class PermissionState;
class User;
class UserToRoomRelation;

// Decides one guarded action of one requesting user. The answer is computed from the current
// data at the end of every concrete constructor and again after every engine event; changed()
// tells a watcher's owner that the answer is now another one. The engine must outlive the
// watcher.
class PermissionWatcher : public QObject
{
    Q_OBJECT

public:
    PermissionWatcher(qint64 requesterUserId, Engine* engine, QObject* parent);

    qint64 requesterUserId() const { return m_requesterUserId; }
    Engine* engine() const { return m_engine; }
    const Permission& permission() const { return m_permission; }

    // A new watcher of the same class and arguments with the given parent, already evaluated.
    virtual PermissionWatcher* clone(QObject* parent) const = 0;
    virtual Permission determinePermission() const;

    // Evaluates again; emits changed() when the answer differs from the one held.
    void refresh();

    bool isActiveAdmin() const;
    bool isActiveAdmin(const User& user) const;
    // False, with a critical log line, when the requester is no member of the room.
    bool isRoomModerator(qint64 roomId) const;

signals:
    void changed();

protected:
    virtual void onEngineEvent(const EngineEvent& event);

    // The requester's effective rights, each Denied or Granted.
    GlobalPermissions requesterGlobalPermissions() const;
    RoomPermissions requesterRoomPermissions(qint64 roomId) const;
    User requester() const;
    // The requester's membership of the room; null when he is no member.
    UserToRoomRelation requesterRelation(qint64 roomId) const;
    // Granted when the requester's record (given) exists and is Active; otherwise the denial that
    // says why. Grants that rest on the requester's own identity, membership or moderator flag
    // alone pass this first, as a user who is not Active holds no right.
    Permission activeRequesterCheck(const User& requester) const;

    // Finds the attachment and its text message; when either is missing, the denial that names it.
    Permission findAttachmentWithTextMessage(qint64 attachmentId, Attachment* attachment,
                                             TextMessage* textMessage) const;

    // The denial of a user who is no member of the room, with the engine's membership text or
    // the reason given; not found when the room does not exist.
    Permission notMember(qint64 userId, qint64 roomId) const;
    Permission notMember(qint64 userId, qint64 roomId, const QString& denialReason) const;

    // Granted exactly when the effective right is; otherwise denied without a reason.
    static Permission grantedWhen(const PermissionState& right);

private:
    qint64 m_requesterUserId;
    Engine* m_engine;
    Permission m_permission;
};
