#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// Whether a room is private or public; stored as its number.
class RoomType
{
public:
    enum Value : qint8 {
        Private = 0,
        Public = 1,
    };

    RoomType(Value value = Private)
        : m_value(value)
    {
    }

    static RoomType fromInt(int value);
    // Built on the first call; every call returns the same set.
    static const FlatSet<RoomType>& all();

    Value value() const { return m_value; }
    QString name() const;

    bool operator==(const RoomType& other) const { return m_value == other.m_value; }
    bool operator!=(const RoomType& other) const { return m_value != other.m_value; }
    bool operator<(const RoomType& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};
