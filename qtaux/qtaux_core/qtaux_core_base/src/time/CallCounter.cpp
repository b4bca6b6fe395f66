/*
 * Adds each finished call to two plain running totals, without locking.
 */
#include "CallCounter.h"

CallCounter::CallCounter(int callTypeId)
    : m_callTypeId(callTypeId)
{
}

void CallCounter::onCallFinished(qint64 nanosecsElapsed)
{
    ++m_callCount;
    m_summaryNanosecsElapsed += nanosecsElapsed;
}
