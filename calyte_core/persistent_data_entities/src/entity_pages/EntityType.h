#pragma once

// The kinds of record whose ids come from the persistent id counter. The numbers are the keys of
// that counter in the database and must not change; 4 is not used.
class EntityType
{
public:
    enum Value : int {
        User = 1,
        Room = 2,
        TextMessage = 3,
        Attachment = 5,
        LocalDataItem = 6,
    };

    EntityType(Value value)
        : m_value(value)
    {
    }

    Value value() const { return m_value; }

    bool operator==(const EntityType& other) const { return m_value == other.m_value; }
    bool operator!=(const EntityType& other) const { return m_value != other.m_value; }
    bool operator<(const EntityType& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};
