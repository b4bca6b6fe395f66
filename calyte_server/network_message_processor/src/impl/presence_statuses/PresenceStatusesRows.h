#pragma once

#include "CanSendNudgePermissionWatcher.h"
#include "CreateTextMessagePermissionWatcher.h"

// The rows of presence statuses, nudges and typing (columns: RequestRows.h).
#define CALYTE_PRESENCE_STATUSES_ROWS(X)                                                                              \
    X(PresenceStatusesRequest, Login, Granted, PresenceStatusesRequestHandler)                                        \
    X(TypingStateBroadcast, Login, CreateTextMessagePermissionWatcher(r.roomId(), false, u, e),                       \
      TypingStateBroadcastHandler)                                                                                    \
    X(SendNudgeRequest, Login, CanSendNudgePermissionWatcher(r.roomId(), u, e), SendNudgeRequestHandler)              \
    X(SetIdleStateRequest, Login, Granted, SetIdleStateRequestHandler)                                                \
    X(SetPresenceStatusRequest, Login, Granted, SetPresenceStatusRequestHandler)                                      \
    X(SetClientDeviceTokenRequest, Login, Granted, SetClientDeviceTokenRequestHandler)                                \
    X(FirebaseOptionsRequest, Login, Granted, FirebaseOptionsRequestHandler)
