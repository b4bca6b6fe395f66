#pragma once

#include "CallCounter.h"

#include <QHash>
#include <QList>

// Call counters per call type, created on first use. Used from one thread.
class CallStats
{
public:
    CallStats() = default;
    ~CallStats();
    CallStats(const CallStats&) = delete;
    CallStats& operator=(const CallStats&) = delete;

    void onCallFinished(int callTypeId, qint64 nanosecsElapsed);
    // Largest summed time first; the counters stay owned by this object.
    QList<CallCounter*> callCountersSortedBySummaryElapsed() const;
    void clear();

private:
    QHash<int, CallCounter*> m_counters;
};
