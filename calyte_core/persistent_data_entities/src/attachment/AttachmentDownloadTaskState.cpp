/*
 * Converts download task states from integers and to names through one compile-time table built
 * from the list of values, so both directions know the same states.
 */
#include "AttachmentDownloadTaskState.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = AttachmentDownloadTaskState::Value;
constexpr auto kTable = makeEnumerationTable<Value>({ATTACHMENT_DOWNLOAD_TASK_STATE_VALUES(ENUMERATION_ENTRY)});

}  // namespace

AttachmentDownloadTaskState AttachmentDownloadTaskState::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected value:" << value;
    // An integer outside the table becomes Active, whether or not the line above was logged.
    return Active;
}

QString AttachmentDownloadTaskState::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << QString::number(static_cast<int>(m_value));
    return kTable.nameOrNumber(m_value);
}
