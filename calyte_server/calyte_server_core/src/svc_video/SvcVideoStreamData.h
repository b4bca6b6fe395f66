#pragma once

#include "SvcVideoClock.h"
#include "SvcVideoFrameEventData.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QtGlobal>

// One incoming stream as one receiver gets it: the receiver's last confirmed frames of it, the
// smoothed lag of the receiver's timeline behind the sending one, and how many layers the
// receiver gets.
class SvcVideoStreamData
{
public:
    static constexpr qint64 ValidityMillis = 10000;
    static constexpr int StatisticsWindow = 32;
    static constexpr double NewSampleWeight = 0.05;
    static constexpr int MinLayersCount = 1;
    static constexpr int MaxLayersCount = 3;

    // Three layers, an empty window, EMA 0, last used now.
    SvcVideoStreamData(const QByteArray& userSessionId, const QSharedPointer<const SvcVideoClock>& clock);

    const QByteArray& userSessionId() const { return m_userSessionId; }
    // Last used at most ValidityMillis ago.
    bool isValid() const;
    bool isExpired() const { return !isValid(); }
    void touch();

    double frameIntervalDiffEMA() const { return m_frameIntervalDiffEMA; }
    int recommendedLayersCount() const { return m_recommendedLayersCount; }
    // Clamped to 1..3.
    void setRecommendedLayersCount(int count);
    const QList<SvcVideoFrameEventData>& confirmedFrames() const { return m_confirmedFrames; }

    // Adds a confirmed frame. The 32nd sets the EMA from the whole window, each later one moves
    // it by 5 % of the lag of its last interval; a sending span of 0 ms or less gives no sample.
    void updateStatistics(const SvcVideoFrameEventData& frame);

private:
    QByteArray m_userSessionId;
    QSharedPointer<const SvcVideoClock> m_clock;
    qint64 m_lastUseMillis;
    QList<SvcVideoFrameEventData> m_confirmedFrames;
    double m_frameIntervalDiffEMA = 0;
    int m_recommendedLayersCount = MaxLayersCount;
};
