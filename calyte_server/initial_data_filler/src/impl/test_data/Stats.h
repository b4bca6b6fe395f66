#pragma once

#include <QString>
#include <functional>

namespace initial_data_filler_impl {

// A populator's progress and the time budget of its slices.
class Stats
{
public:
    static constexpr qint64 SliceBudgetMs = 1000;
    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    Stats() = default;
    Stats(const QString& name, qint64 total);

    // Begins a slice: restarts the clock and the slice count.
    void onTransactionBegin();
    // True while the slice has used less than its budget.
    bool isTimeRemaining() const;
    void onEntityCreated();

    qint64 createdCount() const { return m_createdCount; }
    qint64 total() const { return m_total; }

    // "2500 (25.00%) users created; 2497/sec": the percentage only with a total, the rate of the
    // current slice only once time has passed in it.
    QString toString() const;

    // The clock of every Stats; an empty function restores the steady clock. For tests.
    static void setClock(const Clock& clock);

private:
    qint64 elapsedMs() const;

    // -1 until the first slice begins.
    qint64 m_sliceBeginMs = -1;
    QString m_name;
    qint64 m_total = 0;
    qint64 m_createdCount = 0;
    qint64 m_sliceCreatedCount = 0;
};

}  // namespace initial_data_filler_impl
