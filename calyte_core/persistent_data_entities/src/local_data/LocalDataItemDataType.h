#pragma once

#include <QString>
#include <QtGlobal>

// How the blob of a local data item is to be read. The numbers are stored and must not change.
class LocalDataItemDataType
{
public:
    enum Value : qint8 {
        Undefined = 0,
        TextMessagesReadTimestamps = 1,
        StorageCache = 2,
    };

    LocalDataItemDataType(Value value = Undefined)
        : m_value(value)
    {
    }

    static LocalDataItemDataType fromInt(int value);

    Value value() const { return m_value; }
    QString name() const;

    bool operator==(const LocalDataItemDataType& other) const { return m_value == other.m_value; }
    bool operator!=(const LocalDataItemDataType& other) const { return m_value != other.m_value; }

private:
    Value m_value;
};
