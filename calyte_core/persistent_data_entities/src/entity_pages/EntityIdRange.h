#pragma once

#include <QString>

// A closed range of record ids, both ends included.
class EntityIdRange
{
public:
    EntityIdRange() = default;
    // from > to is allowed and contains no id.
    EntityIdRange(long long from, long long to)
        : m_isNull(false)
        , m_from(from)
        , m_to(to)
    {
    }

    bool isNull() const { return m_isNull; }
    long long from() const { return m_from; }
    long long to() const { return m_to; }

    // The null flag is not consulted: a null range contains exactly the id 0.
    bool isInRange(long long id) const { return m_from <= id && id <= m_to; }

    QString toString() const;

    bool operator==(const EntityIdRange& other) const
    {
        return m_isNull == other.m_isNull && m_from == other.m_from && m_to == other.m_to;
    }
    bool operator!=(const EntityIdRange& other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    long long m_from = 0;
    long long m_to = 0;
};
