/*
 * Supplies the download task's class and event types to the shared TransferTaskEvents template and
 * names the three resulting event classes.
 */
#pragma once

#include "AttachmentDownloadTask.h"
#include "TransferTaskEngineEvents.h"

// The download task's events, under the names the rest of the code knows them by.
struct AttachmentDownloadTaskEventKind
{
    using Task = AttachmentDownloadTask;
    // The type tells listeners which subclass they hold, so each constant has to stay paired with
    // its own kind of change.
    static constexpr EngineEventType::Value kCreated = EngineEventType::AttachmentDownloadTaskCreated;
    static constexpr EngineEventType::Value kUpdated = EngineEventType::AttachmentDownloadTaskUpdated;
    static constexpr EngineEventType::Value kDeleted = EngineEventType::AttachmentDownloadTaskDeleted;
};

using AttachmentDownloadTaskCreatedEngineEvent = TransferTaskEvents<AttachmentDownloadTaskEventKind>::Created;
using AttachmentDownloadTaskUpdatedEngineEvent = TransferTaskEvents<AttachmentDownloadTaskEventKind>::Updated;
using AttachmentDownloadTaskDeletedEngineEvent = TransferTaskEvents<AttachmentDownloadTaskEventKind>::Deleted;
