#pragma once

#include "AddUserToPublicRoomPermissionWatcher.h"
#include "AddUserToPublicRoomsPermissionWatcher.h"
#include "ClonePublicRoomPermissionWatcher.h"
#include "CreatePrivateRoomPermissionWatcher.h"
#include "CreatePublicRoomPermissionWatcher.h"
#include "DeleteRoomPermissionWatcher.h"
#include "ModeratePublicRoomPermissionWatcher.h"
#include "ReadRoomContentPermissionWatcher.h"
#include "RemoveUserFromPublicRoomPermissionWatcher.h"
#include "SetPublicRoomModeratorPermissionWatcher.h"
#include "SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h"

// The rows of rooms (columns: RequestRows.h).
#define CALYTE_ROOM_ROWS(X)                                                                                           \
    X(RoomsByRoomIdsRequest, Login, Granted, RoomsByRoomIdsRequestHandler)                                            \
    X(CreatePublicRoomRequest, Login, CreatePublicRoomPermissionWatcher(u, e), CreatePublicRoomRequestHandler)        \
    X(DeleteRoomRequest, Login, DeleteRoomPermissionWatcher(r.roomId(), u, e), DeleteRoomRequestHandler)              \
    X(RenamePublicRoomRequest, Login, ModeratePublicRoomPermissionWatcher(r.roomId(), u, e),                          \
      RenamePublicRoomRequestHandler)                                                                                 \
    X(CreatePrivateRoomRequest, Login, CreatePrivateRoomPermissionWatcher(r.userId(), u, e),                          \
      CreatePrivateRoomRequestHandler)                                                                                \
    X(SetRoomArchivedRequest, Login, SetRoomPinnedOrArchivedOrMutedPermissionWatcher(r.roomId(), u, e),               \
      SetRoomArchivedRequestHandler)                                                                                  \
    X(SetPublicRoomModeratorRequest, Login,                                                                           \
      SetPublicRoomModeratorPermissionWatcher(r.roomId(), r.targetUserId(), r.isModerator(), u, e),                   \
      SetPublicRoomModeratorRequestHandler)                                                                           \
    X(SetRoomPinnedRequest, Login, SetRoomPinnedOrArchivedOrMutedPermissionWatcher(r.roomId(), u, e),                 \
      SetRoomPinnedRequestHandler)                                                                                    \
    X(AddUserToPublicRoomRequest, Login, AddUserToPublicRoomPermissionWatcher(r.userId(), r.roomId(), u, e, false),   \
      AddUserToPublicRoomRequestHandler)                                                                              \
    X(RemoveUserFromPublicRoomRequest, Login,                                                                         \
      RemoveUserFromPublicRoomPermissionWatcher(r.userId(), r.roomId(), u, e),                                        \
      RemoveUserFromPublicRoomRequestHandler)                                                                         \
    X(SetRoomNotificationsMutedRequest, Login, SetRoomPinnedOrArchivedOrMutedPermissionWatcher(r.roomId(), u, e),     \
      SetRoomNotificationsMutedRequestHandler)                                                                        \
    X(SetSpecificRoomPermissionsRequest, Login, ModeratePublicRoomPermissionWatcher(r.roomId(), u, e),                \
      SetSpecificRoomPermissionsRequestHandler)                                                                       \
    X(SetPersonalRoomPermissionsRequest, Login, ModeratePublicRoomPermissionWatcher(r.roomId(), u, e),                \
      SetPersonalRoomPermissionsRequestHandler)                                                                       \
    X(ClearChatHistoryRequest, Login, DeleteRoomPermissionWatcher(r.roomId(), u, e), ClearChatHistoryRequestHandler)  \
    X(SetAutoAddNewUsersToRoomRequest, Login, ModeratePublicRoomPermissionWatcher(r.roomId(), u, e),                  \
      SetAutoAddNewUsersToRoomRequestHandler)                                                                         \
    X(SetCanUsersSelfAddToRoomRequest, Login, ModeratePublicRoomPermissionWatcher(r.roomId(), u, e),                  \
      SetCanUsersSelfAddToRoomRequestHandler)                                                                         \
    X(SetCanUsersSelfRemoveFromRoomRequest, Login, ModeratePublicRoomPermissionWatcher(r.roomId(), u, e),             \
      SetCanUsersSelfRemoveFromRoomRequestHandler)                                                                    \
    X(ClonePublicRoomRequest, Login, ClonePublicRoomPermissionWatcher(r.roomIdToBeCloned(), u, e),                    \
      ClonePublicRoomRequestHandler)                                                                                  \
    X(AddUserToPublicRoomsRequest, Login,                                                                             \
      AddUserToPublicRoomsPermissionWatcher(r.userId(), r.roomIds(), u, e, false),                                    \
      AddUserToPublicRoomsRequestHandler)                                                                             \
    X(RoomPicturesChecksumRequest, Login, Granted, RoomPicturesChecksumRequestHandler)                                \
    X(RoomPictureRequest, Login, ReadRoomContentPermissionWatcher(r.roomId(), u, e), RoomPictureRequestHandler)       \
    X(SetRoomPictureRequest, Login, ModeratePublicRoomPermissionWatcher(r.roomId(), u, e),                            \
      SetRoomPictureRequestHandler)
