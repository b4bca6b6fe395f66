#pragma once

#include "EnumerationValues.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define LOCAL_DATA_ITEM_DATA_TYPE_VALUES(X) \
    X(Undefined, 0)                         \
    X(TextMessagesReadTimestamps, 1)        \
    X(StorageCache, 2)

// How the blob of a local data item is to be read. The numbers are stored and must not change.
class LocalDataItemDataType
{
public:
    enum Value : qint8 { LOCAL_DATA_ITEM_DATA_TYPE_VALUES(ENUMERATION_VALUE) };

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
