/*
 * Holds an upload task's state after a change beside the state before it, as two copies, so a
 * receiver can compare them to see what differs.
 */
#pragma once

#include "AttachmentUploadTask.h"
#include "EngineEvent.h"

// An upload task changed: the task now and before.
class AttachmentUploadTaskUpdatedEngineEvent : public EngineEvent
{
public:
    AttachmentUploadTaskUpdatedEngineEvent(const AttachmentUploadTask& attachmentUploadTask,
                                           const AttachmentUploadTask& oldAttachmentUploadTask);

    const AttachmentUploadTask& attachmentUploadTask() const { return m_attachmentUploadTask; }
    // Refers to a member of the event and is valid only while the event lives.
    const AttachmentUploadTask& oldAttachmentUploadTask() const { return m_oldAttachmentUploadTask; }

    QString toString() const override;

private:
    AttachmentUploadTask m_attachmentUploadTask;
    AttachmentUploadTask m_oldAttachmentUploadTask;
};
