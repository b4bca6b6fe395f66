#pragma once

#include "PingScore.h"

#include <QList>
#include <QtGlobal>

// The latest round-trip times of one session's pings, oldest first.
class PingStats
{
public:
    // How many samples appending keeps.
    static constexpr qsizetype MaxSampleCount = 64;

    PingStats() = default;
    // Takes the list as it is, without trimming it.
    explicit PingStats(const QList<short>& roundTripTimes)
        : m_roundTripTimes(roundTripTimes)
    {
    }

    const QList<short>& roundTripTimes() const { return m_roundTripTimes; }

    // Keeps the last MaxSampleCount samples.
    void appendRoundTripTimeInMillis(short roundTripTimeInMillis);
    // The last n samples in their order; all of them when n is at least their number.
    PingStats tail(long long n) const;
    // Integer means; zeros without samples.
    PingScore pingScore() const;
    void clear() { m_roundTripTimes.clear(); }

private:
    QList<short> m_roundTripTimes;
};
