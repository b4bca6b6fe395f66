/*
 * Checks a compile-time table that maps enumeration numbers to names, partly by static assertions
 * and partly at run time. The sample values include a negative one, gaps and an unsorted order, so
 * that lookup, listing and sorting can each go wrong visibly.
 */
#include "EnumerationTable.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

namespace {

// A small value class in the usual form; its numbers have gaps and are listed out of order.
class Colour
{
public:
    enum Value : qint8 {
        Red = 3,
        Green = -1,
        Blue = 7,
    };

    Colour(Value value)
        : m_value(value)
    {
    }

    Value value() const { return m_value; }
    bool operator==(const Colour& other) const { return m_value == other.m_value; }
    // Orders by number, not by place in the table: Green (-1) comes before Red (3).
    bool operator<(const Colour& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

constexpr auto kTable = makeEnumerationTable<Colour::Value>({
    {Colour::Red, "Red"},
    {Colour::Green, "Green"},
    {Colour::Blue, "Blue"},
});

static_assert(kTable.size() == 3);
static_assert(kTable.contains(-1) && kTable.contains(3) && kTable.contains(7));
static_assert(!kTable.contains(0) && !kTable.contains(4));
// 259 and 255 would wrap to 3 and -1 in the 8-bit value.
static_assert(!kTable.contains(259) && !kTable.contains(255));
static_assert(kTable.name(4) == nullptr);

QList<int> numbers(const QList<Colour>& colours)
{
    QList<int> list;
    for (const Colour& colour : colours)
        list.append(colour.value());
    return list;
}

}  // namespace

TEST(EnumerationTableTest, NameOfAValueOrTheNumber)
{
    EXPECT_EQ(kTable.nameOrNumber(3), QStringLiteral("Red"));
    EXPECT_EQ(kTable.nameOrNumber(-1), QStringLiteral("Green"));
    EXPECT_EQ(kTable.nameOrNumber(7), QStringLiteral("Blue"));
    EXPECT_STREQ(kTable.name(7), "Blue");
    // Gaps, a number past the largest, and two outside 8 bits: 259 would wrap to 3, which is Red,
    // and -129 to 127, which is not listed.
    for (const int number : {0, 1, 4, 8, 259, -129}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(kTable.name(number), nullptr);
        EXPECT_EQ(kTable.nameOrNumber(number), QString::number(number));
    }
}

TEST(EnumerationTableTest, ListKeepsTableOrderAndSetAscends)
{
    // Red, Green, Blue as written in the table; the set below holds the same three sorted.
    EXPECT_EQ(numbers(kTable.toList<Colour>()), (QList<int>{3, -1, 7}));
    EXPECT_EQ(numbers(kTable.toFlatSet<Colour>().toList()), (QList<int>{-1, 3, 7}));
}
