#include "PresenceStatus.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

constexpr auto kTable = makeEnumerationTable<PresenceStatus::Value>({
    {PresenceStatus::Undefined, "Undefined"},
    {PresenceStatus::Offline, "Offline"},
    {PresenceStatus::Available, "Available"},
    {PresenceStatus::Away, "Away"},
    {PresenceStatus::BusyWorking, "BusyWorking"},
    {PresenceStatus::Sleeping, "Sleeping"},
    {PresenceStatus::BusyMeeting, "BusyMeeting"},
});

}  // namespace

PresenceStatus PresenceStatus::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    qCritical() << "Unexpected intValue:" << value;
    return Undefined;
}

const FlatSet<PresenceStatus>& PresenceStatus::all()
{
    static const FlatSet<PresenceStatus> values = kTable.toFlatSet<PresenceStatus>();
    return values;
}

QString PresenceStatus::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unhandled case:" << value();
    return kTable.nameOrNumber(m_value);
}
