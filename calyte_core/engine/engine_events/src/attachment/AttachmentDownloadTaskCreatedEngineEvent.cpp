/*
 * Announces a new download task together with the attachment it belongs to, and lists both in its
 * text.
 */
#include "AttachmentDownloadTaskCreatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

AttachmentDownloadTaskCreatedEngineEvent::AttachmentDownloadTaskCreatedEngineEvent(
    const AttachmentDownloadTask& attachmentDownloadTask, const Attachment& attachment)
    : EngineEvent(EngineEventType::AttachmentDownloadTaskCreated)
    , m_attachmentDownloadTask(attachmentDownloadTask)
    , m_attachment(attachment)
{
}

QString AttachmentDownloadTaskCreatedEngineEvent::toString() const
{
    // Q_FUNC_INFO describes the function it is written in, so this line must stay in this method
    // to yield this class's name.
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_attachmentDownloadTask"), m_attachmentDownloadTask.toString());
    helper.append(QStringLiteral("m_attachment"), m_attachment.toString());
    return helper.toString();
}
