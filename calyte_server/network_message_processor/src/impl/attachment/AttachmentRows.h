#pragma once

#include "DownloadAttachmentPermissionWatcher.h"
#include "MoveAttachmentToAnotherTextMessagePermissionWatcher.h"
#include "ReadRoomContentPermissionWatcher.h"
#include "RenameOrDeleteAttachmentPermissionWatcher.h"
#include "UploadAttachmentPermissionWatcher.h"

// The rows of attachments (columns: RequestRows.h).
#define CALYTE_ATTACHMENT_ROWS(X)                                                                                     \
    X(AppendAttachmentChunkRequest, Login, UploadAttachmentPermissionWatcher(r.attachmentId(), u, e),                 \
      AppendAttachmentChunkRequestHandler)                                                                            \
    X(AttachmentChunkRequest, Login, DownloadAttachmentPermissionWatcher(r.attachmentId(), u, e),                     \
      AttachmentChunkRequestHandler)                                                                                  \
    X(AttachmentChecksumCalculationProgressBroadcast, Login,                                                          \
      DownloadAttachmentPermissionWatcher(r.attachmentId(), u, e),                                                    \
      AttachmentChecksumCalculationProgressBroadcastHandler)                                                          \
    X(AttachmentSummaryChecksumsRequest, Login, Granted, AttachmentSummaryChecksumsRequestHandler)                    \
    X(AttachmentPagesRequest, Login, ReadRoomContentPermissionWatcher(r.roomId(), u, e),                              \
      AttachmentPagesRequestHandler)                                                                                  \
    X(AttachmentIdToLastModifiedRequest, Login, ReadRoomContentPermissionWatcher(r.roomId(), u, e),                   \
      AttachmentIdToLastModifiedRequestHandler)                                                                       \
    X(UpdateAttachmentStateRequest, Login, UploadAttachmentPermissionWatcher(r.attachmentId(), u, e),                 \
      UpdateAttachmentStateRequestHandler)                                                                            \
    X(AttachmentFileInfoRequest, Login, DownloadAttachmentPermissionWatcher(r.attachmentId(), u, e),                  \
      AttachmentFileInfoRequestHandler)                                                                               \
    X(AttachmentThumbnailRequest, Login, DownloadAttachmentPermissionWatcher(r.attachmentId(), u, e),                 \
      AttachmentThumbnailRequestHandler)                                                                              \
    X(CreateAttachmentRequest, Login, c.createAttachmentPermission(r.roomId(), r.textMessageId()),                    \
      CreateAttachmentRequestHandler)                                                                                 \
    X(AttachmentsRequest, Login, DownloadAttachmentPermissionWatcher(r.attachmentIds(), u, e),                        \
      AttachmentsRequestHandler)                                                                                      \
    X(SetAttachmentThumbnailRequest, Login, UploadAttachmentPermissionWatcher(r.attachmentId(), u, e),                \
      SetAttachmentThumbnailRequestHandler)                                                                           \
    X(RenameAttachmentRequest, Login, RenameOrDeleteAttachmentPermissionWatcher(r.attachmentId(), u, e),              \
      RenameAttachmentRequestHandler)                                                                                 \
    X(DeleteAttachmentRequest, Login, RenameOrDeleteAttachmentPermissionWatcher(r.attachmentId(), u, e),              \
      DeleteAttachmentRequestHandler)                                                                                 \
    X(SetAttachmentFileChecksumRequest, Login, UploadAttachmentPermissionWatcher(r.attachmentId(), u, e),             \
      SetAttachmentFileChecksumRequestHandler)                                                                        \
    X(MoveAttachmentToAnotherTextMessageRequest, Login,                                                               \
      MoveAttachmentToAnotherTextMessagePermissionWatcher(r.attachmentIdToBeMoved(), r.textMessageIdToMoveInto(), u, e),\
      MoveAttachmentToAnotherTextMessageRequestHandler)
