/*
 * Checks the schedule that orders timers by due time, where a timer taken or removed is gone and
 * one scheduled again keeps a single entry. A table of small hand-written schedules covers the
 * ordering rules, then 3000 random steps run the map beside a plain list and compare the two.
 * Timers are addressed by letter, which is turned into a pointer for the map; the table test turns
 * the results back into letters, the random test compares addresses.
 */
#include "GreenTimer.h"
#include "GreenTimerMap.h"

#include <QList>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>

using green_timer_impl::GreenTimerMap;

namespace {

// Timers named by one letter; the map only stores their addresses.
class Timers
{
public:
    // The name must lie between 'a' and 'h': 'c' gives index 2.
    const GreenTimer* operator[](char name) const { return &m_timers[name - 'a']; }
    QString names(const QList<GreenTimer*>& taken) const
    {
        QStringList out;
        // The distance from the start of the array gives the letter back, so the pointers must
        // come from this same object.
        for (GreenTimer* t : taken)
            out.append(QString(QChar('a' + int(t - m_timers.data()))));
        return out.join(' ');
    }
    int count() const { return int(m_timers.size()); }

private:
    std::array<GreenTimer, 8> m_timers;
};

struct Op
{
    char kind;  // 'i' reinsert, 'r' remove
    // Ignored for a removal.
    long long due;
    char timer;
};

struct MapCase
{
    const char* name;
    QList<Op> ops;
    long long takeBefore;
    const char* taken;
    const char* left;  // timers still scheduled afterwards
};

}  // namespace

TEST(GreenTimerMapTest, ScheduleOrderAndRemoval)
{
    // In the second case c is due at 5 and leaves first; a, b and d share 10, and since each
    // newcomer goes ahead of its equals they leave as d, b, a.
    const QList<MapCase> cases = {
        {"by due time", {{'i', 30, 'a'}, {'i', 10, 'b'}, {'i', 20, 'c'}}, 100, "b c a", ""},
        {"equal due times, last scheduled first",
         {{'i', 10, 'a'}, {'i', 10, 'b'}, {'i', 5, 'c'}, {'i', 10, 'd'}}, 100, "c d b a", ""},
        {"strictly before the time", {{'i', 10, 'a'}, {'i', 9, 'b'}, {'i', 11, 'c'}}, 10, "b", "a c"},
        {"reinsert moves later", {{'i', 10, 'a'}, {'i', 20, 'b'}, {'i', 30, 'a'}}, 25, "b", "a"},
        {"reinsert moves earlier", {{'i', 50, 'a'}, {'i', 20, 'b'}, {'i', 10, 'a'}}, 25, "a b", ""},
        {"reinsert at the same due time goes to the front",
         {{'i', 10, 'a'}, {'i', 10, 'b'}, {'i', 10, 'a'}}, 11, "a b", ""},
        {"remove takes only that timer",
         {{'i', 10, 'a'}, {'i', 10, 'b'}, {'i', 10, 'c'}, {'r', 0, 'b'}}, 11, "c a", ""},
        {"remove of an unscheduled timer", {{'i', 10, 'a'}, {'r', 0, 'b'}, {'r', 0, 'b'}}, 11, "a", ""},
        {"removed then scheduled again", {{'i', 10, 'a'}, {'r', 0, 'a'}, {'i', 40, 'a'}}, 30, "", "a"},
        {"negative due times", {{'i', -5, 'a'}, {'i', 0, 'b'}}, 0, "a", "b"},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Timers timers;
        GreenTimerMap map;
        for (const Op& op : c.ops) {
            if (op.kind == 'i')
                map.reinsert(op.due, timers[op.timer]);
            else
                map.remove(timers[op.timer]);
        }
        EXPECT_EQ(timers.names(map.takeByKeyLessThan(c.takeBefore)), QString(c.taken));
        QStringList left;
        for (char t = 'a'; t < 'a' + timers.count(); ++t) {
            if (map.contains(timers[t]))
                left.append(QString(QChar(t)));
        }
        EXPECT_EQ(left.join(' '), QString(c.left));
        // A second take with the same bound finds nothing, since the first removed what it
        // returned.
        EXPECT_EQ(timers.names(map.takeByKeyLessThan(c.takeBefore)), QString());
    }
}

// Random schedules checked against a plain list kept in firing order.
TEST(GreenTimerMapTest, MatchesReferenceModelUnderRandomOperations)
{
    struct Entry
    {
        long long due;
        const GreenTimer* timer;
    };
    Timers timers;
    GreenTimerMap map;
    QList<Entry> model;
    // The fixed seed repeats the same sequence on each run, so a reported step can be reproduced.
    QRandomGenerator random(20240611);
    auto modelRemove = [&](const GreenTimer* t) {
        model.removeIf([t](const Entry& e) { return e.timer == t; });
    };
    for (int step = 0; step < 3000; ++step) {
        const GreenTimer* t = timers['a' + char(random.bounded(timers.count()))];
        const int action = random.bounded(10);
        if (action < 6) {
            // Forty possible due times for eight timers make ties frequent.
            const long long due = random.bounded(40);
            map.reinsert(due, t);
            modelRemove(t);
            // Stops at the first entry not earlier than the new one, which puts it ahead of
            // equals: 10 into 5, 10, 20 lands at index 1. The old entry has to be gone by now,
            // because removing it afterwards would take the new one too.
            const auto at = std::find_if(model.begin(), model.end(), [due](const Entry& e) { return e.due >= due; });
            model.insert(at, Entry{due, t});
        } else if (action < 8) {
            map.remove(t);
            modelRemove(t);
        } else {
            const long long before = random.bounded(45);
            QList<GreenTimer*> expected;
            while (!model.isEmpty() && model.first().due < before)
                expected.append(const_cast<GreenTimer*>(model.takeFirst().timer));
            ASSERT_EQ(map.takeByKeyLessThan(before), expected) << "step " << step;
        }
        for (char n = 'a'; n < 'a' + timers.count(); ++n) {
            const bool inModel = std::any_of(model.begin(), model.end(), [&](const Entry& e) { return e.timer == timers[n]; });
            ASSERT_EQ(map.contains(timers[n]), inModel) << "step " << step;
        }
    }
}
