#include "ClientType.h"

#include <QDebug>

namespace {

struct Entry
{
    ClientType::Value value;
    const char* name;
};

constexpr Entry kEntries[] = {
    {ClientType::Unknown, "Unknown"},
    {ClientType::Windows, "Windows"},
    {ClientType::MacOS, "MacOS"},
    {ClientType::LinuxDesktop, "LinuxDesktop"},
    {ClientType::Android, "Android"},
    {ClientType::iOS, "iOS"},
    {ClientType::Web, "Web"},
};

}  // namespace

ClientType ClientType::fromInt(int value)
{
    // Unsigned comparison puts every negative number outside the range too.
    if (static_cast<unsigned>(value) <= static_cast<unsigned>(Web))
        return ClientType(static_cast<Value>(value));
    qCritical() << "Unexpected intValue:" << value;
    return ClientType(Unknown);
}

const FlatSet<ClientType>& ClientType::all()
{
    static const FlatSet<ClientType> values = [] {
        FlatSet<ClientType> set;
        for (const Entry& entry : kEntries)
            set.insert(entry.value);
        return set;
    }();
    return values;
}

QString ClientType::name() const
{
    for (const Entry& entry : kEntries) {
        if (entry.value == m_value)
            return QString::fromLatin1(entry.name);
    }
    qCritical() << "Unexpected m_value:" << value();
    return QString::number(value());
}
