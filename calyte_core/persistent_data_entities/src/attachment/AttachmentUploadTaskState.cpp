#include "AttachmentUploadTaskState.h"

#include <QDebug>

AttachmentUploadTaskState AttachmentUploadTaskState::fromInt(int value)
{
    switch (value) {
    case Active:
    case Paused:
        return static_cast<Value>(value);
    default:
        qCritical() << "Unexpected value:" << value;
        return Active;
    }
}

QString AttachmentUploadTaskState::name() const
{
    switch (m_value) {
    case Active:
        return QStringLiteral("Active");
    case Paused:
        return QStringLiteral("Paused");
    }
    const QString number = QString::number(static_cast<int>(m_value));
    qCritical() << "Unexpected m_value:" << number;
    return number;
}
