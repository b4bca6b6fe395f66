#pragma once

#include "SearchUserPermissionWatcher.h"
#include "SetUserAdminRolePermissionWatcher.h"
#include "SetUserPasswordPermissionWatcher.h"
#include "SetUserStatusPermissionWatcher.h"
#include "UpdateUserProfilePermissionWatcher.h"
#include "UserStatus.h"

// The rows of users, their pictures and permissions (columns: RequestRows.h).
#define CALYTE_USER_ROWS(X)                                                                                           \
    X(UserPicturesChecksumRequest, Login, Granted, UserPicturesChecksumRequestHandler)                                \
    X(UserPictureRequest, Login, Granted, UserPictureRequestHandler)                                                  \
    X(CreateUserRequest, Login, AdminOnly, CreateUserRequestHandler)                                                  \
    X(UsersToRoomsChartRequest, Login, Granted, UsersToRoomsChartRequestHandler)                                      \
    X(UsersByUserIdsRequest, Login, Granted, UsersByUserIdsRequestHandler)                                            \
    X(SetUserNameRequest, Login, AdminOnly, SetUserNameRequestHandler)                                                \
    X(SetUserPasswordRequest, Login, SetUserPasswordPermissionWatcher(r.userId(), u, e),                              \
      SetUserPasswordRequestHandler)                                                                                  \
    X(SetUserProfileFieldsRequest, Login, UpdateUserProfilePermissionWatcher(r.userId(), u, e),                       \
      SetUserProfileFieldsRequestHandler)                                                                             \
    X(SetUserAdminRoleRequest, Login, SetUserAdminRolePermissionWatcher(r.userId(), u, r.isAdmin(), e),               \
      SetUserAdminRoleRequestHandler)                                                                                 \
    X(SetUserPictureRequest, Login, UpdateUserProfilePermissionWatcher(r.userId(), u, e),                             \
      SetUserPictureRequestHandler)                                                                                   \
    X(SetUserStatusRequest, Login,                                                                                    \
      SetUserStatusPermissionWatcher(r.userId(), UserStatus::all(), r.userStatus(), u, e),                            \
      SetUserStatusRequestHandler)                                                                                    \
    X(SearchUserRequest, Login, SearchUserPermissionWatcher(u, e), SearchUserRequestHandler)                          \
    X(UserThumbnailsRequest, Login, Granted, UserThumbnailsRequestHandler)                                            \
    X(IsUserNameAvailableRequest, NoLogin, Granted, IsUserNameAvailableRequestHandler)                                \
    X(BasicGlobalPermissionsRequest, Login, Granted, BasicGlobalPermissionsRequestHandler)                            \
    X(SetBasicGlobalPermissionsRequest, Login, AdminOnly, SetBasicGlobalPermissionsRequestHandler)                    \
    X(UserSessionInfosRequest, Login, c.userSessionInfosPermission(r.userId()), UserSessionInfosRequestHandler)       \
    X(DeleteUserSessionRequest, Login, Granted, DeleteUserSessionRequestHandler)                                      \
    X(BasicPublicRoomPermissionsRequest, Login, Granted, BasicPublicRoomPermissionsRequestHandler)                    \
    X(SetBasicPublicRoomPermissionsRequest, Login, AdminOnly, SetBasicPublicRoomPermissionsRequestHandler)            \
    X(SetPersonalGlobalPermissionsRequest, Login, AdminOnly, SetPersonalGlobalPermissionsRequestHandler)              \
    X(ForceUserToChangeItsPasswordRequest, Login, AdminOnly, ForceUserToChangeItsPasswordRequestHandler)              \
    X(BasicPrivateRoomPermissionsRequest, Login, Granted, BasicPrivateRoomPermissionsRequestHandler)                  \
    X(SetBasicPrivateRoomPermissionsRequest, Login, AdminOnly, SetBasicPrivateRoomPermissionsRequestHandler)          \
    X(UserSelfRegistrationRequirementsRequest, NoLogin, Unexpected, UserSelfRegistrationRequirementsRequestHandler)   \
    X(UserSelfRegistrationRequest, NoLogin, Unexpected, UserSelfRegistrationRequestHandler)                           \
    X(SendEmailAddressVerificationCodeRequest, NoLogin, Unexpected, SendEmailAddressVerificationCodeRequestHandler)   \
    X(CheckEmailAddressVerificationCodeRequest, NoLogin, Unexpected,                                                  \
      CheckEmailAddressVerificationCodeRequestHandler)                                                                \
    X(ImportUsersRequest, Login, AdminOnly, ImportUsersRequestHandler)
