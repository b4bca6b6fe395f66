#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// A user's presence as others see it. The server keeps the status a user chose and the one it
// computes from his sessions.
class PresenceStatus
{
public:
    // 4 is not a status.
    enum Value : qint8 {
        Undefined = 0,
        Offline = 1,
        Available = 2,
        Away = 3,
        BusyWorking = 5,
        Sleeping = 6,
        BusyMeeting = 7,
    };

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
