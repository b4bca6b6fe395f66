/*
 * Carries a copy of the deleted download task, so listeners can still read it, and lists it in the
 * text.
 */
#include "AttachmentDownloadTaskDeletedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

AttachmentDownloadTaskDeletedEngineEvent::AttachmentDownloadTaskDeletedEngineEvent(
    const AttachmentDownloadTask& deletedAttachmentDownloadTask)
    : EngineEvent(EngineEventType::AttachmentDownloadTaskDeleted)
    , m_deletedAttachmentDownloadTask(deletedAttachmentDownloadTask)
{
}

QString AttachmentDownloadTaskDeletedEngineEvent::toString() const
{
    // The class name comes from this method's own signature, so renaming the class changes the
    // logged text.
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_deletedAttachmentDownloadTask"), m_deletedAttachmentDownloadTask.toString());
    return helper.toString();
}
