/*
 * Routes each finished call to the heap-allocated counter of its type, which lives until clear()
 * or destruction.
 */
#include "CallStats.h"

#include <algorithm>

CallStats::~CallStats()
{
    clear();
}

void CallStats::onCallFinished(int callTypeId, qint64 nanosecsElapsed)
{
    // A new type gets a null entry here; the reference then stores the new counter in the hash
    // itself.
    CallCounter*& counter = m_counters[callTypeId];
    if (counter == nullptr)
        counter = new CallCounter(callTypeId);
    counter->onCallFinished(nanosecsElapsed);
}

QList<CallCounter*> CallStats::callCountersSortedBySummaryElapsed() const
{
    QList<CallCounter*> counters = m_counters.values();
    std::sort(counters.begin(), counters.end(), [](const CallCounter* a, const CallCounter* b) {
        return a->summaryNanosecsElapsed() > b->summaryNanosecsElapsed();
    });
    return counters;
}

void CallStats::clear()
{
    // Counter pointers handed out earlier dangle from here on.
    qDeleteAll(m_counters);
    m_counters.clear();
}
