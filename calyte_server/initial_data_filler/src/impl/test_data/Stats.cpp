/*
 * Counts created entities in total and per time slice, and measures each slice against its budget.
 * A caller begins a slice, creates entities while time remains and reports each one.
 */
#include "Stats.h"

#include "PercentFormatter.h"

#include <QElapsedTimer>

namespace initial_data_filler_impl {

namespace {

// A function-local static, shared by all Stats and built on first use.
Stats::Clock& clockOverride()
{
    static Stats::Clock clock;
    return clock;
}

qint64 nowMs()
{
    if (clockOverride())
        return clockOverride()();
    // The timer starts at the first reading, so only differences between readings carry meaning.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

}  // namespace

Stats::Stats(const QString& name, qint64 total)
    : m_name(name)
    , m_total(total)
{
}

void Stats::onTransactionBegin()
{
    m_sliceBeginMs = nowMs();
    m_sliceCreatedCount = 0;
}

bool Stats::isTimeRemaining() const
{
    return elapsedMs() < SliceBudgetMs;
}

void Stats::onEntityCreated()
{
    ++m_createdCount;
    ++m_sliceCreatedCount;
}

qint64 Stats::elapsedMs() const
{
    // Before the first slice no time counts as used, so isTimeRemaining() is true.
    return m_sliceBeginMs < 0 ? 0 : nowMs() - m_sliceBeginMs;
}

QString Stats::toString() const
{
    QString text = QString::number(m_createdCount);
    if (m_total != 0)
        text += QStringLiteral(" (") + PercentFormatter::format(double(m_createdCount), double(m_total))
                + QLatin1Char(')');
    text += QLatin1Char(' ') + m_name + QStringLiteral(" created;");
    const qint64 elapsed = elapsedMs();
    // Guards the division: 2500 entities in 1001 ms give 2500 * 1000 / 1001 = 2497 per second.
    if (elapsed > 0)
        text += QLatin1Char(' ') + QString::number(qint32(m_sliceCreatedCount * 1000 / elapsed))
                + QStringLiteral("/sec");
    return text;
}

void Stats::setClock(const Clock& clock)
{
    clockOverride() = clock;
}

}  // namespace initial_data_filler_impl
