#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define PRESENCE_STATUS_VALUES(X) \
    X(Undefined, 0)               \
    X(Offline, 1)                 \
    X(Available, 2)               \
    X(Away, 3)                    \
    X(BusyWorking, 5)             \
    X(Sleeping, 6)                \
    X(BusyMeeting, 7)

// A user's presence as others see it. The server keeps the status a user chose and the one it
// computes from his sessions.
class PresenceStatus
{
public:
    // 4 is not a status.
    enum Value : qint8 { PRESENCE_STATUS_VALUES(ENUMERATION_VALUE) };

    PresenceStatus(Value value = Undefined)
        : m_value(value)
    {
    }

    // A number that is no status is logged and gives Undefined.
    static PresenceStatus fromInt(int value);
    static const FlatSet<PresenceStatus>& all();

    int value() const { return m_value; }
    QString name() const;

    bool operator==(const PresenceStatus& other) const { return m_value == other.m_value; }
    bool operator!=(const PresenceStatus& other) const { return m_value != other.m_value; }
    bool operator<(const PresenceStatus& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

inline size_t qHash(const PresenceStatus& status, size_t seed = 0)
{
    return ::qHash(status.value(), seed);
}
