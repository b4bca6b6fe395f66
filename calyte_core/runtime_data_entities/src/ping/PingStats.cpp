/*
 * Keeps a sliding window of round-trip times and condenses it into a score. Samples enter at the
 * end and leave from the front, and that order matters because jitter is taken between neighbours.
 */
#include "PingStats.h"

#include <algorithm>

void PingStats::appendRoundTripTimeInMillis(short roundTripTimeInMillis)
{
    m_roundTripTimes.append(roundTripTimeInMillis);
    if (m_roundTripTimes.size() > MaxSampleCount)
        m_roundTripTimes.remove(0, m_roundTripTimes.size() - MaxSampleCount);
}

PingStats PingStats::tail(long long n) const
{
    const qsizetype count = m_roundTripTimes.size();
    // A negative n gives an empty result and a too large one the whole list, so last() gets a
    // valid count.
    const qsizetype kept = static_cast<qsizetype>(std::clamp<long long>(n, 0, count));
    return PingStats(m_roundTripTimes.last(kept));
}

PingScore PingStats::pingScore() const
{
    const qsizetype n = m_roundTripTimes.size();
    if (n == 0)
        return PingScore(0, 0);

    // 64-bit sums: equal to 32-bit ones for every window appending can build, and free of
    // overflow for arbitrarily long lists handed to the constructor.
    qint64 sum = 0;
    for (const short sample : m_roundTripTimes)
        sum += sample;
    const qint64 latency = sum / n;

    quint64 jitter = 0;
    if (n > 1) {
        quint64 sumOfChanges = 0;
        for (qsizetype i = 1; i < n; ++i) {
            // Shorts widen to int before the subtraction, so the difference cannot overflow.
            const int change = m_roundTripTimes.at(i) - m_roundTripTimes.at(i - 1);
            sumOfChanges += static_cast<quint64>(change < 0 ? -change : change);
        }
        // n samples have n - 1 changes: 20, 26, 23 give latency 69 / 3 = 23 and jitter (6 + 3) / 2
        // = 4.
        jitter = sumOfChanges / static_cast<quint64>(n - 1);
    }
    return PingScore(static_cast<short>(latency), static_cast<short>(jitter));
}
