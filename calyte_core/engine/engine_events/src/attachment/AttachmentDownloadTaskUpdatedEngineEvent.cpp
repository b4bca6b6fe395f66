/*
 * Carries a download task in its new and former state, so listeners can compare the two without
 * keeping the old one themselves.
 */
#include "AttachmentDownloadTaskUpdatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

AttachmentDownloadTaskUpdatedEngineEvent::AttachmentDownloadTaskUpdatedEngineEvent(
    const AttachmentDownloadTask& attachmentDownloadTask, const AttachmentDownloadTask& oldAttachmentDownloadTask)
    : EngineEvent(EngineEventType::AttachmentDownloadTaskUpdated)
    , m_attachmentDownloadTask(attachmentDownloadTask)
    , m_oldAttachmentDownloadTask(oldAttachmentDownloadTask)
{
}

QString AttachmentDownloadTaskUpdatedEngineEvent::toString() const
{
    // The label is taken from this method's signature; the new state is then listed before the old
    // one.
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_attachmentDownloadTask"), m_attachmentDownloadTask.toString());
    helper.append(QStringLiteral("m_oldAttachmentDownloadTask"), m_oldAttachmentDownloadTask.toString());
    return helper.toString();
}
