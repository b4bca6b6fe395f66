#pragma once

#include "CanCallPermissionWatcher.h"
#include "ReadRoomContentPermissionWatcher.h"
#include "ShareScreenPermissionWatcher.h"

// The rows of calls and screen sharing (columns: RequestRows.h).
#define CALYTE_CALL_ROWS(X)                                                                                           \
    X(CameraSnapshotBroadcast, Login, Granted, CameraSnapshotBroadcastHandler)                                        \
    X(NotifyScreenSharingFinishedCommand, Login, ReadRoomContentPermissionWatcher(r.roomId(), u, e),                  \
      NotifyScreenSharingFinishedCommandHandler)                                                                      \
    X(UserIntercomSummariesRequest, Login, Granted, UserIntercomSummariesRequestHandler)                              \
    X(TransmitSvcVideoFrameRequest, Login, Granted, TransmitSvcVideoFrameRequestHandler)                              \
    X(SvcVideoFrameEventConfirmationCommand, Login, Granted, SvcVideoFrameEventConfirmationCommandHandler)            \
    X(RemoteUserInputEvent, Login, Granted, RemoteUserInputEventHandler)                                              \
    X(SetVoIPDeviceTokenRequest, Login, Granted, SetVoIPDeviceTokenRequestHandler)                                    \
    X(SendScreenVideoFrameRequest, Login, ShareScreenPermissionWatcher(r.roomId(), u, e),                             \
      SendScreenVideoFrameRequestHandler)                                                                             \
    X(SetRemoteControlEnabledRequest, Login, Granted, SetRemoteControlEnabledRequestHandler)                          \
    X(SetUserIntercomSummaryRequest, Login, Granted, SetUserIntercomSummaryRequestHandler)                            \
    X(KeyFrameForScreenSharingRequiredRequest, Login, ReadRoomContentPermissionWatcher(r.roomId(), u, e),             \
      KeyFrameForScreenSharingRequiredRequestHandler)                                                                 \
    X(TransmitVideoFrameRequest, Login, Granted, TransmitVideoFrameRequestHandler)                                    \
    X(StartOutgoingDialingRequest, Login, CanCallPermissionWatcher(r.roomId(), u, e),                                 \
      StartOutgoingDialingRequestHandler)                                                                             \
    X(EndCallRequest, Login, c.endCallPermission(r.roomId(), r.callerUserId()), EndCallRequestHandler)                \
    X(AcceptIncomingCallRequest, Login, CanCallPermissionWatcher(r.roomId(), u, e),                                   \
      AcceptIncomingCallRequestHandler)                                                                               \
    X(CancelOutgoingDialingRequest, Login, CanCallPermissionWatcher(r.roomId(), u, e),                                \
      CancelOutgoingDialingRequestHandler)
