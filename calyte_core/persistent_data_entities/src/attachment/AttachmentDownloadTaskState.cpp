#include "AttachmentDownloadTaskState.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

constexpr auto kTable = makeEnumerationTable<AttachmentDownloadTaskState::Value>({
    {AttachmentDownloadTaskState::Active, "Active"},
    {AttachmentDownloadTaskState::Paused, "Paused"},
    {AttachmentDownloadTaskState::Completed, "Completed"},
});

}  // namespace

AttachmentDownloadTaskState AttachmentDownloadTaskState::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    qCritical() << "Unexpected value:" << value;
    return Active;
}

QString AttachmentDownloadTaskState::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << QString::number(static_cast<int>(m_value));
    return kTable.nameOrNumber(m_value);
}
