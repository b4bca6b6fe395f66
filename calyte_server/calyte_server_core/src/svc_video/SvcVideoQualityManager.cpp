/*
 * Adapts the layers one receiver gets in a closed loop. Each relayed frame is noted as pending
 * under a new id; its confirmation removes it, feeds the lag statistics of its stream and then
 * lowers or raises one stream by a layer. Too many pending frames lower a stream as well. Stream
 * validity and the pauses between steps follow the monotonic clock, pending frames the UTC one.
 * Pointers into m_videoStreams hold only until the list next grows or shrinks.
 */
#include "SvcVideoQualityManager.h"

#include "GreenTimer.h"
#include "SvcVideoFrame.h"
#include "SvcVideoFrameEvent.h"
#include "SvcVideoFrameEventConfirmationCommand.h"
#include "UserSession.h"

using client_server_protocol::SvcVideoFrameEvent;
using client_server_protocol::SvcVideoFrameEventConfirmationCommand;

// m_lastDecreaseMillis must stay declared before the two members initialised from it. With all
// three at now, the first decrease can come after 2500 ms and the first increase after 20000 ms.
SvcVideoQualityManager::SvcVideoQualityManager(QObject* parent, const QSharedPointer<const SvcVideoClock>& clock)
    : QObject(parent)
    , m_clock(clock)
    , m_lastDecreaseMillis(clock->monotonicMillis())
    , m_lastIncreaseMillis(m_lastDecreaseMillis)
    , m_lastCongestionMillis(m_lastDecreaseMillis)
    , m_cleanupTimer(new GreenTimer(this))
{
    m_cleanupTimer->setInterval(CleanupIntervalMillis);
    connect(m_cleanupTimer, &GreenTimer::timeout, this, &SvcVideoQualityManager::removeInvalidVideoStreams);
}

SvcVideoQualityManager::~SvcVideoQualityManager() = default;

void SvcVideoQualityManager::makeVideoFrameEvent(const UserSession* sender, const SvcVideoFrame& frame,
                                                 SvcVideoFrameEvent* event)
{
    makeVideoFrameEvent(sender->userSessionId(), sender->userId(), frame, event);
}

void SvcVideoQualityManager::makeVideoFrameEvent(const QByteArray& senderUserSessionId, qint64 senderUserId,
                                                 const SvcVideoFrame& frame, SvcVideoFrameEvent* event)
{
    // The stream is created and touched even if the frame is refused below, so a sender held back
    // at the bound stays valid and can still be lowered.
    SvcVideoStreamData* stream = getOrCreateVideoStreamData(senderUserSessionId);
    // Must come before the size check, so that frames older than 10 s no longer count towards the
    // bound of 40.
    removeExpiredPendingFrameEvents();
    if (m_pendingFrameEvents.size() >= MaxPendingFrameEvents) {
        decreaseQuality();
        return;
    }
    // A sender with fewer layers pulls the recommendation down: 2 layers against 3 recommended
    // sets 2. If it later sends 3 again, the third is relayed only after increaseQuality() has
    // raised the stream.
    if (frame.layers().size() < stream->recommendedLayersCount())
        stream->setRecommendedLayersCount(int(frame.layers().size()));
    const SvcVideoFrame relayed = frame.withFirstLayers(stream->recommendedLayersCount());
    const qint64 eventId = m_nextSvcVideoFrameEventId++;
    m_pendingFrameEvents.append({senderUserSessionId, eventId, m_clock->utcMillis(), 0});
    *event = SvcVideoFrameEvent(eventId, senderUserId, relayed);
}

void SvcVideoQualityManager::onVideoFrameConfirmation(const SvcVideoFrameEventConfirmationCommand& command)
{
    const auto it = std::find_if(m_pendingFrameEvents.begin(), m_pendingFrameEvents.end(),
                                 [&](const SvcVideoFrameEventData& frame) {
                                     return frame.svcVideoFrameEventId == command.svcVideoFrameEventId();
                                 });
    // An unknown id, or one confirmed a second time, ends here without touching the statistics or
    // the quality.
    if (it == m_pendingFrameEvents.end())
        return;
    // Copied because the erase invalidates the iterator.
    SvcVideoFrameEventData frame = *it;
    m_pendingFrameEvents.erase(it);
    frame.clientUtcTimestampInMillis = command.clientUtcTimestampInMillis();
    SvcVideoStreamData* stream = findVideoStreamData(frame.userSessionId);
    if (!stream)
        return;
    stream->updateStatistics(frame);
    // One lagging stream is enough: an average of 0.10 against the threshold of 0.08 leads to a
    // decrease. The stream lowered is the one with the most layers, which need not be the lagging
    // one.
    for (const SvcVideoStreamData& candidate : std::as_const(m_videoStreams)) {
        if (candidate.isValid() && candidate.frameIntervalDiffEMA() > CongestionThreshold) {
            decreaseQuality();
            return;
        }
    }
    increaseQuality();
}

void SvcVideoQualityManager::removeInvalidVideoStreams()
{
    m_videoStreams.removeIf([](const SvcVideoStreamData& stream) { return !stream.isValid(); });
    removeExpiredPendingFrameEvents();
    if (m_videoStreams.isEmpty())
        m_cleanupTimer->stop();
}

SvcVideoStreamData* SvcVideoQualityManager::getOrCreateVideoStreamData(const QByteArray& userSessionId)
{
    SvcVideoStreamData* stream = findVideoStreamData(userSessionId);
    // An expired entry of the same sender is not found, so the sender starts again with three
    // layers and empty statistics; the old entry stays in the list until the cleanup.
    if (!stream) {
        m_videoStreams.append(SvcVideoStreamData(userSessionId, m_clock));
        stream = &m_videoStreams.last();
    }
    stream->touch();
    if (!m_cleanupTimer->isActive())
        m_cleanupTimer->start();
    return stream;
}

SvcVideoStreamData* SvcVideoQualityManager::findVideoStreamData(const QByteArray& userSessionId)
{
    for (SvcVideoStreamData& stream : m_videoStreams) {
        if (stream.isValid() && stream.userSessionId() == userSessionId)
            return &stream;
    }
    return nullptr;
}

void SvcVideoQualityManager::decreaseQuality()
{
    const qint64 now = m_clock->monotonicMillis();
    // Set before the pause check, so that lasting congestion keeps putting off increases even
    // while no further decrease is due.
    m_lastCongestionMillis = now;
    if (now - m_lastDecreaseMillis < MinDecreaseIntervalMillis)
        return;
    SvcVideoStreamData* chosen = nullptr;
    // Picks the valid stream with the most layers, the first one among equals: of 2, 3 and 3 the
    // second goes to 2. Streams at one layer are passed over.
    for (SvcVideoStreamData& stream : m_videoStreams) {
        if (stream.isValid() && stream.recommendedLayersCount() > SvcVideoStreamData::MinLayersCount
            && (!chosen || stream.recommendedLayersCount() > chosen->recommendedLayersCount()))
            chosen = &stream;
    }
    if (!chosen)
        return;
    chosen->setRecommendedLayersCount(chosen->recommendedLayersCount() - 1);
    m_lastDecreaseMillis = now;
}

void SvcVideoQualityManager::increaseQuality()
{
    const qint64 now = m_clock->monotonicMillis();
    // Both pauses must be over: congestion 5 s ago blocks the step, and so does an increase 5 s
    // ago.
    if (now - m_lastCongestionMillis < MinIncreaseIntervalMillis || now - m_lastIncreaseMillis < MinIncreaseIntervalMillis)
        return;
    SvcVideoStreamData* chosen = nullptr;
    // The mirror of the decrease: the fewest layers win, so 1, 3 and 2 become 2, 3 and 2.
    for (SvcVideoStreamData& stream : m_videoStreams) {
        if (stream.isValid() && stream.recommendedLayersCount() < SvcVideoStreamData::MaxLayersCount
            && (!chosen || stream.recommendedLayersCount() < chosen->recommendedLayersCount()))
            chosen = &stream;
    }
    if (!chosen)
        return;
    chosen->setRecommendedLayersCount(chosen->recommendedLayersCount() + 1);
    m_lastIncreaseMillis = now;
}

void SvcVideoQualityManager::removeExpiredPendingFrameEvents()
{
    // UTC, since it is compared with the sending time stored in the event.
    const qint64 now = m_clock->utcMillis();
    m_pendingFrameEvents.removeIf([now](const SvcVideoFrameEventData& frame) {
        return now - frame.sentUtcMillis > SvcVideoStreamData::ValidityMillis;
    });
}
