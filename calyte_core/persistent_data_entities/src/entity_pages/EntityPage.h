#pragma once

#include <QByteArray>

// The checksum of one page of an id-to-last-modified map: the ids of its first and last record
// and the SHA-1 over its entries.
class EntityPage
{
public:
    EntityPage(long long firstId, long long lastId, const QByteArray& checksum)
        : m_firstId(firstId)
        , m_lastId(lastId)
        , m_checksum(checksum)
    {
    }

    long long firstId() const { return m_firstId; }
    long long lastId() const { return m_lastId; }
    const QByteArray& checksum() const { return m_checksum; }

    bool operator==(const EntityPage& other) const
    {
        return m_firstId == other.m_firstId && m_lastId == other.m_lastId && m_checksum == other.m_checksum;
    }
    bool operator!=(const EntityPage& other) const { return !(*this == other); }

private:
    long long m_firstId;
    long long m_lastId;
    QByteArray m_checksum;
};
