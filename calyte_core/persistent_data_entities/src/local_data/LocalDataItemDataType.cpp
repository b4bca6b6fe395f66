#include "LocalDataItemDataType.h"

#include <QDebug>

LocalDataItemDataType LocalDataItemDataType::fromInt(int value)
{
    switch (value) {
    case Undefined:
    case TextMessagesReadTimestamps:
    case StorageCache:
        return static_cast<Value>(value);
    default:
        qCritical() << "Unexpected value:" << value;
        return Undefined;
    }
}

QString LocalDataItemDataType::name() const
{
    switch (m_value) {
    case Undefined:
        return QStringLiteral("Undefined");
    case TextMessagesReadTimestamps:
        return QStringLiteral("TextMessagesReadTimestamps");
    case StorageCache:
        return QStringLiteral("StorageCache");
    }
    const int number = m_value;
    qCritical() << "Unexpected m_value:" << number;
    return QString::number(number);
}
