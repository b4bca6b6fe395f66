#pragma once

#include "FlatSet.h"
#include "LogRateLimiter.h"

#include <QList>
#include <QString>
#include <array>
#include <cstddef>

// The one list of an enumeration value class: its values with their names, in the order the class
// lists them. Each class keeps its own log lines and fallbacks and asks the table only whether a
// number is a value, what a value is called and which values there are.
//
//   constexpr auto kTable = makeEnumerationTable<RoomType::Value>({
//       {RoomType::Private, "Private"},
//       {RoomType::Public, "Public"},
//   });
// Whether fromInt() may write its line for a number outside its table. The numbers come from
// peers' bytes as often as not, so the line is bounded for all enumerations together.
inline bool allowsUnexpectedEnumerationValueLine()
{
    static LogRateLimiter limiter(QStringLiteral("Unexpected enumeration values"));
    return limiter.allow();
}

template <typename Value>
struct EnumerationEntry
{
    Value value;
    const char* name;
};

template <typename Value, std::size_t Size>
class EnumerationTable
{
public:
    using Entry = EnumerationEntry<Value>;

    constexpr explicit EnumerationTable(const Entry (&entries)[Size])
    {
        for (std::size_t i = 0; i < Size; ++i)
            m_entries[i] = entries[i];
    }

    // Compares as int, so a number beyond the value's underlying type never matches a value it
    // would wrap to.
    constexpr bool contains(int number) const { return find(number) != nullptr; }

    // The name of the value with this number; null for a number that is no value.
    constexpr const char* name(int number) const
    {
        const Entry* entry = find(number);
        return entry != nullptr ? entry->name : nullptr;
    }

    // The name of the value with this number, or the number in decimal for any other number. The
    // classes log that case themselves, so that the entry carries their own function and file.
    QString nameOrNumber(int number) const
    {
        const char* known = name(number);
        return known != nullptr ? QString::fromLatin1(known) : QString::number(number);
    }

    // Every value, ascending.
    template <typename Enumeration>
    FlatSet<Enumeration> toFlatSet() const
    {
        return FlatSet<Enumeration>(toList<Enumeration>());
    }

    // Every value, in table order.
    template <typename Enumeration>
    QList<Enumeration> toList() const
    {
        QList<Enumeration> list;
        list.reserve(qsizetype(Size));
        for (const Entry& entry : m_entries)
            list.append(Enumeration(entry.value));
        return list;
    }

    constexpr std::size_t size() const { return Size; }

private:
    constexpr const Entry* find(int number) const
    {
        for (const Entry& entry : m_entries) {
            if (static_cast<int>(entry.value) == number)
                return &entry;
        }
        return nullptr;
    }

    std::array<Entry, Size> m_entries{};
};

// Deduces the size from the braced list, so a table is written once.
template <typename Value, std::size_t Size>
constexpr EnumerationTable<Value, Size> makeEnumerationTable(const EnumerationEntry<Value> (&entries)[Size])
{
    return EnumerationTable<Value, Size>(entries);
}
