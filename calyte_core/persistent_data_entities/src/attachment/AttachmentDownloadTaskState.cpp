#include "AttachmentDownloadTaskState.h"

#include <QDebug>

AttachmentDownloadTaskState AttachmentDownloadTaskState::fromInt(int value)
{
    switch (value) {
    case Active:
    case Paused:
    case Completed:
        return static_cast<Value>(value);
    default:
        qCritical() << "Unexpected value:" << value;
        return Active;
    }
}

QString AttachmentDownloadTaskState::name() const
{
    switch (m_value) {
    case Active:
        return QStringLiteral("Active");
    case Paused:
        return QStringLiteral("Paused");
    case Completed:
        return QStringLiteral("Completed");
    }
    const QString number = QString::number(static_cast<int>(m_value));
    qCritical() << "Unexpected m_value:" << number;
    return number;
}
