#pragma once

#include <QtGlobal>

// Number of calls of one call type and their summed duration.
class CallCounter
{
public:
    explicit CallCounter(int callTypeId);

    int callTypeId() const { return m_callTypeId; }
    qint64 callCount() const { return m_callCount; }
    qint64 summaryNanosecsElapsed() const { return m_summaryNanosecsElapsed; }
    qint64 summaryMillisecsElapsed() const { return m_summaryNanosecsElapsed / 1000000; }

    void onCallFinished(qint64 nanosecsElapsed);

private:
    int m_callTypeId;
    qint64 m_callCount = 0;
    qint64 m_summaryNanosecsElapsed = 0;
};
