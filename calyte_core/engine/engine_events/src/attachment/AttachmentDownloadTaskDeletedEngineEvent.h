/*
 * Declares the event that carries a deleted download task.
 */
#pragma once

#include "AttachmentDownloadTask.h"
#include "EngineEvent.h"

// A download task was deleted.
class AttachmentDownloadTaskDeletedEngineEvent : public EngineEvent
{
public:
    explicit AttachmentDownloadTaskDeletedEngineEvent(const AttachmentDownloadTask& deletedAttachmentDownloadTask);

    const AttachmentDownloadTask& deletedAttachmentDownloadTask() const { return m_deletedAttachmentDownloadTask; }

    QString toString() const override;

private:
    // Held by value, so the event does not depend on the caller's object; the getter's reference
    // lasts only as long as the event.
    AttachmentDownloadTask m_deletedAttachmentDownloadTask;
};
