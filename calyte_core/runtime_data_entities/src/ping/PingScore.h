/*
 * Holds two 16-bit millisecond values that are set at construction and compared by value.
 */
#pragma once

#include <QString>
#include <QtGlobal>

// Mean round-trip time and mean change between successive round trips of one session.
class PingScore
{
public:
    // Both arguments have defaults and the constructor is not explicit, so a lone number converts
    // silently: 20 becomes latency 20 with jitter 0.
    PingScore(short latencyInMillis = 0, short jitterInMillis = 0)
        : m_latencyInMillis(latencyInMillis)
        , m_jitterInMillis(jitterInMillis)
    {
    }

    qint16 latencyInMillis() const { return m_latencyInMillis; }
    qint16 jitterInMillis() const { return m_jitterInMillis; }

    bool operator==(const PingScore& other) const
    {
        return m_latencyInMillis == other.m_latencyInMillis
               && m_jitterInMillis == other.m_jitterInMillis;
    }
    bool operator!=(const PingScore& other) const { return !(*this == other); }

    QString toString() const;

private:
    qint16 m_latencyInMillis;
    qint16 m_jitterInMillis;
};
