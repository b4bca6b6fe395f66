#include "SvcVideoStreamData.h"

#include <algorithm>

namespace {

// The relative lag of the receiver over one span, or false when the sending span is empty. The
// times become doubles first: client timestamps are the peer's and may be any 64-bit values.
bool relativeLag(const SvcVideoFrameEventData& first, const SvcVideoFrameEventData& last, double* lag)
{
    const double sentSpan = double(last.sentUtcMillis) - double(first.sentUtcMillis);
    if (sentSpan <= 0)
        return false;
    const double clientSpan = double(last.clientUtcTimestampInMillis) - double(first.clientUtcTimestampInMillis);
    *lag = (clientSpan - sentSpan) / sentSpan;
    return true;
}

}  // namespace

SvcVideoStreamData::SvcVideoStreamData(const QByteArray& userSessionId, const QSharedPointer<const SvcVideoClock>& clock)
    : m_userSessionId(userSessionId)
    , m_clock(clock)
    , m_lastUseMillis(clock->monotonicMillis())
{
}

bool SvcVideoStreamData::isValid() const
{
    return m_clock->monotonicMillis() - m_lastUseMillis <= ValidityMillis;
}

void SvcVideoStreamData::touch()
{
    m_lastUseMillis = m_clock->monotonicMillis();
}

void SvcVideoStreamData::setRecommendedLayersCount(int count)
{
    m_recommendedLayersCount = std::clamp(count, MinLayersCount, MaxLayersCount);
}

void SvcVideoStreamData::updateStatistics(const SvcVideoFrameEventData& frame)
{
    m_confirmedFrames.append(frame);
    const qsizetype n = m_confirmedFrames.size();
    if (n < StatisticsWindow)
        return;
    double lag = 0;
    if (n == StatisticsWindow) {
        if (relativeLag(m_confirmedFrames.first(), m_confirmedFrames.last(), &lag))
            m_frameIntervalDiffEMA = lag;
        return;
    }
    if (relativeLag(m_confirmedFrames.at(n - 2), m_confirmedFrames.at(n - 1), &lag))
        m_frameIntervalDiffEMA = (1 - NewSampleWeight) * m_frameIntervalDiffEMA + NewSampleWeight * lag;
    m_confirmedFrames.removeFirst();
}
