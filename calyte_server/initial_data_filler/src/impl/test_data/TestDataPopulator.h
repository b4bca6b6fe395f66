#pragma once

#include "Stats.h"

#include <QObject>

class GreenTimer;

namespace initial_data_filler_impl {

class TestDataFillerContext;

// What the five populators share: a start that prepares once, then slices of about
// Stats::SliceBudgetMs on the main thread's coarse timer, one entity at a time, until everything
// is made; then "Done.", done() and the populator's deferred deletion.
class TestDataPopulator : public QObject
{
    Q_OBJECT

public:
    // A second call logs "Already started" and changes nothing.
    void startAndDeleteLaterWhenDone();

    const Stats& stats() const { return m_stats; }

signals:
    void done();

protected:
    TestDataPopulator(TestDataFillerContext* context, const char* startLine, qint64 sliceIntervalMs,
                      bool logsStatsInLastSlice);

    // Runs once at the start, before the first slice.
    virtual void prepare() {}
    // Makes (and counts) the next entity; false, making nothing, when everything is made.
    virtual bool createNextEntity() = 0;

    // The body of every populator's slice slot.
    void runSlice();

    TestDataFillerContext* m_context;
    Stats m_stats;

private:
    void finish();

    const char* m_startLine;
    qint64 m_sliceIntervalMs;
    bool m_logsStatsInLastSlice;
    GreenTimer* m_sliceTimer = nullptr;
};

}  // namespace initial_data_filler_impl
