/*
 * Binds the upload task to the TransferTaskEvents template by naming its record and event types,
 * then gives the nested event classes plain names.
 */
#pragma once

#include "AttachmentUploadTask.h"
#include "TransferTaskEngineEvents.h"

// The upload task's events, under the names the rest of the code knows them by.
struct AttachmentUploadTaskEventKind
{
    using Task = AttachmentUploadTask;
    // The value goes to the EngineEvent constructor, and its name becomes the class part of the
    // event's toString().
    static constexpr EngineEventType::Value kCreated = EngineEventType::AttachmentUploadTaskCreated;
    static constexpr EngineEventType::Value kUpdated = EngineEventType::AttachmentUploadTaskUpdated;
    static constexpr EngineEventType::Value kDeleted = EngineEventType::AttachmentUploadTaskDeleted;
};

using AttachmentUploadTaskCreatedEngineEvent = TransferTaskEvents<AttachmentUploadTaskEventKind>::Created;
using AttachmentUploadTaskUpdatedEngineEvent = TransferTaskEvents<AttachmentUploadTaskEventKind>::Updated;
using AttachmentUploadTaskDeletedEngineEvent = TransferTaskEvents<AttachmentUploadTaskEventKind>::Deleted;
