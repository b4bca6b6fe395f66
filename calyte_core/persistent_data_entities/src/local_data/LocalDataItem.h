#pragma once

#include "LocalDataItemDataType.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// A typed blob of this installation kept in the local database beside the entity tables.
class LocalDataItem
{
public:
    LocalDataItem() = default;
    LocalDataItem(long long localDataItemId, const LocalDataItemDataType& dataType, const QByteArray& data);

    bool isNull() const { return m_isNull; }
    long long localDataItemId() const { return m_localDataItemId; }
    LocalDataItemDataType dataType() const { return m_dataType; }
    const QByteArray& data() const { return m_data; }

    // Makes the item a TextMessagesReadTimestamps item holding the map (text-message id to read
    // time); id and null flag stay as they are.
    void setDataAsTextMessagesReadTimestamps(const QMap<long long, long long>& readTimestamps);
    // Empty, after one critical log line, when the item is of another type or its blob is bad.
    QMap<long long, long long> dataAsTextMessagesReadTimestamps() const;

    // The type, and for read-time items the decoded ids and times; never the raw blob.
    QString toString() const;

    bool operator==(const LocalDataItem& other) const
    {
        return m_isNull == other.m_isNull && m_localDataItemId == other.m_localDataItemId
            && m_dataType == other.m_dataType && m_data == other.m_data;
    }
    bool operator!=(const LocalDataItem& other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    long long m_localDataItemId = 0;
    LocalDataItemDataType m_dataType = LocalDataItemDataType::Undefined;
    QByteArray m_data;
};
