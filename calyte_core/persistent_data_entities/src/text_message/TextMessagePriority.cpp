#include "TextMessagePriority.h"

#include <QDebug>

namespace {

struct Entry
{
    TextMessagePriority::Value value;
    const char* name;
};

constexpr Entry kEntries[] = {
    {TextMessagePriority::Blocker, "Blocker"},
    {TextMessagePriority::Critical, "Critical"},
    {TextMessagePriority::High, "High"},
    {TextMessagePriority::Normal, "Normal"},
    {TextMessagePriority::Low, "Low"},
    {TextMessagePriority::Trivial, "Trivial"},
};

}  // namespace

TextMessagePriority TextMessagePriority::fromInt(int value)
{
    for (const Entry& entry : kEntries) {
        if (entry.value == value)
            return entry.value;
    }
    qCritical() << "Unexpected value:" << value;
    return Normal;
}

const FlatSet<TextMessagePriority>& TextMessagePriority::all()
{
    static const FlatSet<TextMessagePriority> values = [] {
        FlatSet<TextMessagePriority> set;
        for (const Entry& entry : kEntries)
            set.insert(entry.value);
        return set;
    }();
    return values;
}

QString TextMessagePriority::name() const
{
    for (const Entry& entry : kEntries) {
        if (entry.value == m_value)
            return QString::fromLatin1(entry.name);
    }
    qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return QString::number(static_cast<int>(m_value));
}
