#include "PresenceStatus.h"

#include <QDebug>

namespace {

struct Entry
{
    PresenceStatus::Value value;
    const char* name;
};

constexpr Entry kEntries[] = {
    {PresenceStatus::Undefined, "Undefined"},
    {PresenceStatus::Offline, "Offline"},
    {PresenceStatus::Available, "Available"},
    {PresenceStatus::Away, "Away"},
    {PresenceStatus::BusyWorking, "BusyWorking"},
    {PresenceStatus::Sleeping, "Sleeping"},
    {PresenceStatus::BusyMeeting, "BusyMeeting"},
};

}  // namespace

PresenceStatus PresenceStatus::fromInt(int value)
{
    for (const Entry& entry : kEntries) {
        if (entry.value == value)
            return entry.value;
    }
    qCritical() << "Unexpected intValue:" << value;
    return Undefined;
}

const FlatSet<PresenceStatus>& PresenceStatus::all()
{
    static const FlatSet<PresenceStatus> values = [] {
        FlatSet<PresenceStatus> set;
        for (const Entry& entry : kEntries)
            set.insert(entry.value);
        return set;
    }();
    return values;
}

QString PresenceStatus::name() const
{
    for (const Entry& entry : kEntries) {
        if (entry.value == m_value)
            return QString::fromLatin1(entry.name);
    }
    qCritical() << "Unhandled case:" << value();
    return QString::number(value());
}
