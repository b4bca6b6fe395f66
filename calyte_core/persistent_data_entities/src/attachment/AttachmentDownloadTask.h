#pragma once

#include "AttachmentDownloadTaskState.h"
#include "TransferTask.h"

// One download of an attachment's file; the local file is written at filePathName().
struct AttachmentDownloadTaskKind
{
    using State = AttachmentDownloadTaskState;
    static constexpr const char* kClassName = "AttachmentDownloadTask";
};

using AttachmentDownloadTask = TransferTask<AttachmentDownloadTaskKind>;
