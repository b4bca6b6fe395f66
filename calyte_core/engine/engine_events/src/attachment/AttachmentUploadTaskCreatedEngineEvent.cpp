/*
 * Announces a new upload task with its attachment, copying both so that the event stands on its
 * own, and lists both in its text.
 */
#include "AttachmentUploadTaskCreatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

AttachmentUploadTaskCreatedEngineEvent::AttachmentUploadTaskCreatedEngineEvent(
    const AttachmentUploadTask& attachmentUploadTask, const Attachment& attachment)
    : EngineEvent(EngineEventType::AttachmentUploadTaskCreated)
    , m_attachmentUploadTask(attachmentUploadTask)
    , m_attachment(attachment)
{
}

QString AttachmentUploadTaskCreatedEngineEvent::toString() const
{
    // Q_FUNC_INFO must be expanded here, as in a shared helper it would describe that helper
    // instead.
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_attachmentUploadTask"), m_attachmentUploadTask.toString());
    helper.append(QStringLiteral("m_attachment"), m_attachment.toString());
    return helper.toString();
}
