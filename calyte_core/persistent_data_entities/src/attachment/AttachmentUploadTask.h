#pragma once

#include "AttachmentUploadTaskState.h"
#include "TransferTask.h"

// One upload of an attachment's file; the local file is read at filePathName().
struct AttachmentUploadTaskKind
{
    using State = AttachmentUploadTaskState;
    static constexpr const char* kClassName = "AttachmentUploadTask";
};

using AttachmentUploadTask = TransferTask<AttachmentUploadTaskKind>;
