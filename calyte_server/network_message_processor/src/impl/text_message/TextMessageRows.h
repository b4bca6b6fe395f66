#pragma once

#include "DeleteTextMessagePermissionWatcher.h"
#include "ReadRoomContentPermissionWatcher.h"
#include "SetIssuePropertyPermissionWatcher.h"
#include "UpdateTextMessagePermissionWatcher.h"

// The rows of text messages (columns: RequestRows.h).
#define CALYTE_TEXT_MESSAGE_ROWS(X)                                                                                   \
    X(TextMessageSummaryChecksumsRequest, Login, Granted, TextMessageSummaryChecksumsRequestHandler)                  \
    X(TextMessagePagesRequest, Login, ReadRoomContentPermissionWatcher(r.roomId(), u, e),                             \
      TextMessagePagesRequestHandler)                                                                                 \
    X(TextMessageIdToLastModifiedRequest, Login, ReadRoomContentPermissionWatcher(r.roomId(), u, e),                  \
      TextMessageIdToLastModifiedRequestHandler)                                                                      \
    X(TextMessagesRequest, Login, Granted, TextMessagesRequestHandler)                                                \
    X(LatestTextMessagesInRoomRequest, Login, ReadRoomContentPermissionWatcher(r.roomId(), u, e),                     \
      LatestTextMessagesInRoomRequestHandler)                                                                         \
    X(CreateTextMessageRequest, Login,                                                                                \
      c.createTextMessagePermission(r.roomId(), r.parentTextMessageId(), r.textMessageType(), r.text()),              \
      CreateTextMessageRequestHandler)                                                                                \
    X(UpdateTextMessageRequest, Login, c.updateTextMessagePermission(r.textMessageId(), r.textMessageType()),         \
      UpdateTextMessageRequestHandler)                                                                                \
    X(DeleteTextMessageRequest, Login, DeleteTextMessagePermissionWatcher(r.textMessageId(), u, e),                   \
      DeleteTextMessageRequestHandler)                                                                                \
    X(SetTextMessagesReadTimestampsRequest, Login, Granted, SetTextMessagesReadTimestampsRequestHandler)              \
    X(SetIssueAssigneesRequest, Login, SetIssuePropertyPermissionWatcher(r.textMessageId(), u, e),                    \
      SetIssueAssigneesRequestHandler)                                                                                \
    X(SetTextMessageUserReactionRequest, Login, c.textMessageReactionPermission(r.textMessageId()),                   \
      SetTextMessageUserReactionRequestHandler)                                                                       \
    X(SetTextMessageTypeRequest, Login,                                                                               \
      UpdateTextMessagePermissionWatcher(r.textMessageId(), r.textMessageType(), u, e),                               \
      SetTextMessageTypeRequestHandler)                                                                               \
    X(SetTextMessagePriorityRequest, Login, SetIssuePropertyPermissionWatcher(r.textMessageId(), u, e),               \
      SetTextMessagePriorityRequestHandler)                                                                           \
    X(SetIssueTypeRequest, Login, SetIssuePropertyPermissionWatcher(r.textMessageId(), u, e),                         \
      SetIssueTypeRequestHandler)                                                                                     \
    X(SetIssueStatusRequest, Login, SetIssuePropertyPermissionWatcher(r.textMessageId(), u, e),                       \
      SetIssueStatusRequestHandler)                                                                                   \
    X(SetMeetingDateTimeDurationRequest, Login, UpdateTextMessagePermissionWatcher(r.textMessageId(), u, e),          \
      SetMeetingDateTimeDurationRequestHandler)                                                                       \
    X(TextMessagesInRoomRequest, Login, c.textMessagesInRoomPermission(r.roomId(), r.parentTextMessageId()),          \
      TextMessagesInRoomRequestHandler)                                                                               \
    X(TextMessageBundleRequest, Login, Granted, TextMessageBundleRequestHandler)
