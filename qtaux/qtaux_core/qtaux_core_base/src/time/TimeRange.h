#pragma once

#include <QString>

// A span between two UTC instants in milliseconds; no order between them is enforced.
class TimeRange
{
public:
    TimeRange() = default;
    TimeRange(qint64 fromUtcInMillis, qint64 toUtcInMillis);

    bool isNull() const { return m_isNull; }
    qint64 fromUtcInMillis() const { return m_fromUtcInMillis; }
    qint64 toUtcInMillis() const { return m_toUtcInMillis; }

    // Both ends in UTC, also for the null range.
    QString toString() const;

    bool operator==(const TimeRange& other) const;
    bool operator!=(const TimeRange& other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    qint64 m_fromUtcInMillis = 0;
    qint64 m_toUtcInMillis = 0;
};
