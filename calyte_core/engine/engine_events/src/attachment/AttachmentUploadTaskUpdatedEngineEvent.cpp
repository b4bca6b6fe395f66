/*
 * Builds the upload task change event from the task's two states and prints both, the new one
 * first.
 */
#include "AttachmentUploadTaskUpdatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

// Both parameters have the same type, so a swapped call compiles: the new state comes first.
AttachmentUploadTaskUpdatedEngineEvent::AttachmentUploadTaskUpdatedEngineEvent(
    const AttachmentUploadTask& attachmentUploadTask, const AttachmentUploadTask& oldAttachmentUploadTask)
    : EngineEvent(EngineEventType::AttachmentUploadTaskUpdated)
    , m_attachmentUploadTask(attachmentUploadTask)
    , m_oldAttachmentUploadTask(oldAttachmentUploadTask)
{
}

QString AttachmentUploadTaskUpdatedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_attachmentUploadTask"), m_attachmentUploadTask.toString());
    helper.append(QStringLiteral("m_oldAttachmentUploadTask"), m_oldAttachmentUploadTask.toString());
    return helper.toString();
}
