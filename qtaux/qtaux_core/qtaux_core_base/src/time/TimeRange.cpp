/*
 * Holds two UTC instants and a null flag, which it compares or, for the instants, prints.
 */
#include "TimeRange.h"

#include "TimeUtil.h"

TimeRange::TimeRange(qint64 fromUtcInMillis, qint64 toUtcInMillis)
    : m_isNull(false)
    , m_fromUtcInMillis(fromUtcInMillis)
    , m_toUtcInMillis(toUtcInMillis)
{
}

QString TimeRange::toString() const
{
    const QString pattern = QStringLiteral("MMM d, yyyy HH:mm:ss");
    return TimeUtil::formatDateTime(m_fromUtcInMillis, pattern) + QStringLiteral(" - ")
           + TimeUtil::formatDateTime(m_toUtcInMillis, pattern);
}

bool TimeRange::operator==(const TimeRange& other) const
{
    // The flag counts too: a default range differs from TimeRange(0, 0), though both print the
    // same text.
    return m_isNull == other.m_isNull && m_fromUtcInMillis == other.m_fromUtcInMillis
           && m_toUtcInMillis == other.m_toUtcInMillis;
}
