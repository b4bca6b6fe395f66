#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define ROOM_TYPE_VALUES(X) \
    X(Private, 0)           \
    X(Public, 1)

// Whether a room is private or public; stored as its number.
class RoomType
{
public:
    enum Value : qint8 { ROOM_TYPE_VALUES(ENUMERATION_VALUE) };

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
