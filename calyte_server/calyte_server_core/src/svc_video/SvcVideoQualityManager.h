#pragma once

#include "SvcVideoClock.h"
#include "SvcVideoFrameEventData.h"
#include "SvcVideoStreamData.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QtGlobal>

class GreenTimer;
class SvcVideoFrame;
class UserSession;

namespace client_server_protocol {
class SvcVideoFrameEvent;
class SvcVideoFrameEventConfirmationCommand;
}  // namespace client_server_protocol

// How many layers of each incoming layered-video stream one receiving session gets: fewer when
// its confirmations fall behind the sending rhythm or stay away, more again, one step at a time,
// when it keeps up. Main thread only.
class SvcVideoQualityManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxPendingFrameEvents = 40;
    static constexpr double CongestionThreshold = 0.08;
    static constexpr qint64 MinDecreaseIntervalMillis = 2500;
    static constexpr qint64 MinIncreaseIntervalMillis = 20000;
    static constexpr int CleanupIntervalMillis = 30000;

    // All three timers start now; the cleanup timer runs only while there are streams.
    explicit SvcVideoQualityManager(QObject* parent,
                                    const QSharedPointer<const SvcVideoClock>& clock = SvcVideoClock::system());
    ~SvcVideoQualityManager() override;

    // Fills the event with the frame cut to the sender's recommended layers and the next event
    // id, or leaves it null when the receiver has too many unconfirmed frames: the frame is then
    // not relayed to it.
    void makeVideoFrameEvent(const UserSession* sender, const SvcVideoFrame& frame,
                             client_server_protocol::SvcVideoFrameEvent* event);
    void makeVideoFrameEvent(const QByteArray& senderUserSessionId, qint64 senderUserId, const SvcVideoFrame& frame,
                             client_server_protocol::SvcVideoFrameEvent* event);
    void onVideoFrameConfirmation(const client_server_protocol::SvcVideoFrameEventConfirmationCommand& command);

    const QList<SvcVideoFrameEventData>& pendingFrameEvents() const { return m_pendingFrameEvents; }
    const QList<SvcVideoStreamData>& videoStreams() const { return m_videoStreams; }

    // The cleanup timer's work: drops the streams not used for ValidityMillis and the frames
    // unconfirmed for as long; stops the timer when no stream is left.
    void removeInvalidVideoStreams();

private:
    SvcVideoStreamData* getOrCreateVideoStreamData(const QByteArray& userSessionId);
    SvcVideoStreamData* findVideoStreamData(const QByteArray& userSessionId);
    void decreaseQuality();
    void increaseQuality();
    // Frames lost on the way would otherwise hold the receiver at the bound for good.
    void removeExpiredPendingFrameEvents();

    QSharedPointer<const SvcVideoClock> m_clock;
    qint64 m_nextSvcVideoFrameEventId = 1;
    QList<SvcVideoFrameEventData> m_pendingFrameEvents;
    QList<SvcVideoStreamData> m_videoStreams;
    qint64 m_lastDecreaseMillis;
    qint64 m_lastIncreaseMillis;
    qint64 m_lastCongestionMillis;
    GreenTimer* m_cleanupTimer;
};
