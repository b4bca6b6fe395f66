/*
 * Converts client platforms from stored numbers and to names; all() and name() share one table,
 * while fromInt() checks the number against the range of the enum.
 */
#include "ClientType.h"

#include <QDebug>

namespace {

struct Entry
{
    ClientType::Value value;
    const char* name;
};

constexpr Entry kEntries[] = {
    {ClientType::Unknown, "Unknown"}, {ClientType::Windows, "Windows"},
    {ClientType::MacOS, "MacOS"},     {ClientType::LinuxDesktop, "LinuxDesktop"},
    {ClientType::Android, "Android"}, {ClientType::iOS, "iOS"},
    {ClientType::Web, "Web"},
};

}  // namespace

ClientType ClientType::fromInt(int value)
{
    // The cast turns -1 into 4294967295, so one comparison refuses negative numbers and those
    // above 6. This relies on the values having no gaps and on Web being the last: a value added
    // after it needs a new bound here and a row in kEntries.
    if (static_cast<unsigned>(value) <= static_cast<unsigned>(Web))
        return ClientType(static_cast<Value>(value));
    qCritical() << "Unexpected intValue:" << value;
    return ClientType(Unknown);
}

const QList<ClientType>& ClientType::all()
{
    static const QList<ClientType> values = [] {
        QList<ClientType> list;
        for (const Entry& entry : kEntries)
            list.append(entry.value);
        return list;
    }();
    return values;
}

QString ClientType::name() const
{
    for (const Entry& entry : kEntries) {
        if (entry.value == m_value)
            return QString::fromLatin1(entry.name);
    }
    qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return QString::number(m_value);
}
