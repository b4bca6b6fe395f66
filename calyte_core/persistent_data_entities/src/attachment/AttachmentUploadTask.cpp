/*
 * Builds an upload task from its values and gives its text for output.
 */
#include "AttachmentUploadTask.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

AttachmentUploadTask::AttachmentUploadTask(qint64 attachmentId, const QString& filePathName,
                                           const AttachmentUploadTaskState& state)
    : m_isNull(false)
    , m_attachmentId(attachmentId)
    , m_filePathName(filePathName)
    , m_state(state)
{
}

QString AttachmentUploadTask::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    helper.append(QStringLiteral("m_filePathName"), m_filePathName);
    // The state goes in as its name, not its number.
    helper.append(QStringLiteral("m_state.name()"), m_state.name());
    return helper.toString();
}
