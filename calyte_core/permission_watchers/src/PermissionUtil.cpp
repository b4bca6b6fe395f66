/*
 * Turns layered permission settings into final rights in three stages. Early exits settle missing
 * or inactive users, missing rooms, non-members and administrators; a chain then combines the
 * levels that apply, from basic to personal; last, the result is made consistent, so that no
 * Inherited is left and dependent rights fall with the right they rest on. Nothing is cached: each
 * call reads the engine's current data.
 */
#include "PermissionUtil.h"

#include "Engine.h"
#include "GlobalPermissionsChain.h"
#include "PermissionRecordFields.h"
#include "RoomPermissionsChain.h"

namespace {

// Applied to each field by mapped(). A state still Inherited after the last level was decided by
// nobody and counts as a refusal.
PermissionState deniedWhenInherited(const PermissionState& state)
{
    return state == PermissionState::Inherited ? PermissionState(PermissionState::Denied) : state;
}

}  // namespace

GlobalPermissions PermissionUtil::finalPersonalGlobalPermissions(qint64 userId, Engine* engine)
{
    const User user = engine->userEngine()->findUserByUserId(userId);
    if (user.isNull() || user.status() != UserStatus::Active)
        return GlobalPermissions::allDenied();
    if (user.isAdmin())
        return GlobalPermissions::allGranted();
    GlobalPermissionsChain chain;
    // The order matters: the personal level comes after the basic one so that it can override it.
    chain.append(engine->serverPropertyEngine()->basicGlobalPermissions());
    chain.append(user.properties().personalGlobalPermissions());
    return consistentForPermissionWatchers(chain.derivative());
}

RoomPermissions PermissionUtil::finalPersonalRoomPermissions(qint64 userId, qint64 roomId, Engine* engine)
{
    const User user = engine->userEngine()->findUserByUserId(userId);
    if (user.isNull() || user.status() != UserStatus::Active)
        return RoomPermissions::allDenied();
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return RoomPermissions::allDenied();
    // Membership comes before the administrator flag: an administrator holds no right in a room
    // he is not a member of.
    const UserToRoomRelation relation =
        engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    if (relation.isNull())
        return RoomPermissions::allDenied();
    if (user.isAdmin())
        return RoomPermissions::allGranted();
    if (room.roomType() == RoomType::Public) {
        RoomPermissionsChain chain;
        // The second argument is true for the room's own level alone, which restricts, and false
        // for the basic and personal levels. A moderator skips both later levels, so neither the
        // room nor his personal settings can change his basic rights.
        chain.append(engine->serverPropertyEngine()->basicPublicRoomPermissions(), false);
        if (!relation.properties().isModerator()) {
            chain.append(room.properties().specificRoomPermissions(), true);
            chain.append(relation.properties().personalRoomPermissions(), false);
        }
        return consistentForPermissionWatchers(chain.derivative());
    }
    // Room-specific and personal settings and the moderator flag have no effect in a room that is
    // not public.
    return consistentForPermissionWatchers(engine->serverPropertyEngine()->basicPrivateRoomPermissions());
}

GlobalPermissions PermissionUtil::consistentForPermissionWatchers(const GlobalPermissions& permissions)
{
    // Mapping comes first so that the check below sees resolved states: an Inherited password
    // right becomes Denied and takes the token right with it.
    GlobalPermissions result = PermissionRecordFields<GlobalPermissions>::mapped(permissions, deniedWhenInherited);
    if (result.canChangePassword() == PermissionState::Denied)
        result.setCanRenewWebApiAccessToken(PermissionState::Denied);
    return result;
}

RoomPermissions PermissionUtil::consistentForPermissionWatchers(const RoomPermissions& permissions)
{
    RoomPermissions r = PermissionRecordFields<RoomPermissions>::mapped(permissions, deniedWhenInherited);

    const PermissionState denied = PermissionState::Denied;
    // In this order: each rule sees what the rules before it denied.
    if (r.canSendTextMessagesInMainThread() == denied) {
        r.setCanEditOrDeleteOwnTextMessagesInMainThread(denied);
        r.setCanAttachOrDeleteFilesInOwnTextMessagesInMainThread(denied);
        r.setCanSendFilesIntoRoomInMainThread(denied);
        r.setCanCreateIssues(denied);
        r.setCanCreateMeetings(denied);
    }
    // Needed besides the rule above for the case where sending is Granted but editing is Denied:
    // the first rule is skipped, and this one still denies attaching.
    if (r.canEditOrDeleteOwnTextMessagesInMainThread() == denied)
        r.setCanAttachOrDeleteFilesInOwnTextMessagesInMainThread(denied);
    // Discussions mirror the main thread but are judged on their own: a user barred from the main
    // thread may still write here. Issues and meetings depend on the main thread alone.
    if (r.canSendTextMessagesInDiscussion() == denied) {
        r.setCanEditOrDeleteOwnTextMessagesInDiscussion(denied);
        r.setCanAttachOrDeleteFilesInOwnTextMessagesInDiscussion(denied);
        r.setCanSendFilesIntoRoomInDiscussion(denied);
    }
    if (r.canEditOrDeleteOwnTextMessagesInDiscussion() == denied)
        r.setCanAttachOrDeleteFilesInOwnTextMessagesInDiscussion(denied);
    // Recording falls with the intercom, while creating meetings was settled by the main-thread
    // rule and is not touched here.
    if (r.canUseIntercom() == denied) {
        r.setCanIntercomListen(denied);
        r.setCanIntercomTalk(denied);
        r.setCanIntercomWatchVideo(denied);
        r.setCanIntercomStreamVideo(denied);
        r.setCanRecordMeetings(denied);
    }
    return r;
}
