/*
 * Maps numbers to upload task states and states to text through one table built from the header's
 * value list.
 */
#include "AttachmentUploadTaskState.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = AttachmentUploadTaskState::Value;
constexpr auto kTable = makeEnumerationTable<Value>({ATTACHMENT_UPLOAD_TASK_STATE_VALUES(ENUMERATION_ENTRY)});

}  // namespace

AttachmentUploadTaskState AttachmentUploadTaskState::fromInt(int value)
{
    // 3 is Completed for a download task but no value here, so it gives Active.
    if (kTable.contains(value))
        return static_cast<Value>(value);
    // Only the log line depends on this call; the fallback is returned either way.
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected value:" << value;
    return Active;
}

QString AttachmentUploadTaskState::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << QString::number(static_cast<int>(m_value));
    return kTable.nameOrNumber(m_value);
}
