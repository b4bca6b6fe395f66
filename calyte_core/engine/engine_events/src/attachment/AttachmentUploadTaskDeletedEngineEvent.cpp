/*
 * Builds the upload task deletion event and its text, which shows the whole deleted task.
 */
#include "AttachmentUploadTaskDeletedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

AttachmentUploadTaskDeletedEngineEvent::AttachmentUploadTaskDeletedEngineEvent(
    const AttachmentUploadTask& deletedAttachmentUploadTask)
    : EngineEvent(EngineEventType::AttachmentUploadTaskDeleted)
    , m_deletedAttachmentUploadTask(deletedAttachmentUploadTask)
{
}

QString AttachmentUploadTaskDeletedEngineEvent::toString() const
{
    // Q_FUNC_INFO names the function it stands in, so this has to be expanded here for the text to
    // carry this class's name.
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_deletedAttachmentUploadTask"), m_deletedAttachmentUploadTask.toString());
    return helper.toString();
}
