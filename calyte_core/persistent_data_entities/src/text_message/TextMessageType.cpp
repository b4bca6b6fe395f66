#include "TextMessageType.h"

#include <QDebug>

namespace {

struct Entry
{
    TextMessageType::Value value;
    const char* name;
};

constexpr Entry kEntries[] = {
    {TextMessageType::Regular, "Regular"},
    {TextMessageType::Issue, "Issue"},
    {TextMessageType::Meeting, "Meeting"},
};

}  // namespace

TextMessageType TextMessageType::fromInt(int value)
{
    for (const Entry& entry : kEntries) {
        if (entry.value == value)
            return entry.value;
    }
    qCritical() << "Unexpected value:" << value;
    return Regular;
}

const FlatSet<TextMessageType>& TextMessageType::all()
{
    static const FlatSet<TextMessageType> values = [] {
        FlatSet<TextMessageType> set;
        for (const Entry& entry : kEntries)
            set.insert(entry.value);
        return set;
    }();
    return values;
}

QString TextMessageType::name() const
{
    for (const Entry& entry : kEntries) {
        if (entry.value == m_value)
            return QString::fromLatin1(entry.name);
    }
    qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return QString::number(static_cast<int>(m_value));
}
