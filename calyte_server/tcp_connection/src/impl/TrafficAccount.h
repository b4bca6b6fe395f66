#pragma once

#include <QtGlobal>
#include <atomic>

namespace tcp_connection_impl {

// What one native connection holds on its way between its peer and the main thread, as far as
// other threads than its worker's take part: shared by the worker, the connection on the main
// thread and the deleters of the messages handed over, which run in whichever thread drops the
// last reference. The worker adds its own part (undecoded input, unsent output) when it decides
// whether to hand messages over and whether to read.
class TrafficAccount
{
public:
    // The connection's bound: above it the worker neither hands messages over nor reads.
    static constexpr qint64 MaxHeldBytes = 16 * 1024 * 1024;
    // Decoded messages waiting in the main thread's queue: a pass of its event loop serves at
    // most these of one connection before the other events.
    static constexpr int MaxQueuedMessages = 32;
    // Answers and events posted to the worker and not taken yet. Their size is known only once
    // the worker has encoded them, so they count by number until then: the worker hands no
    // more messages over while these wait, and so takes the answers before it decodes further.
    static constexpr int MaxPostedMessages = 64;

    // The frame sizes of the messages handed over and not released: queued for the main thread,
    // being served or held by the handler of a request until it is gone.
    void addRequestBytes(qint64 bytes) { m_requestBytes.fetch_add(bytes); }
    void releaseRequestBytes(qint64 bytes) { m_requestBytes.fetch_sub(bytes); }
    qint64 requestBytes() const { return m_requestBytes.load(); }

    // Worker: one message more in the main thread's queue.
    void addQueued() { m_queued.fetch_add(1); }
    bool hasRoomForMessage() const { return m_queued.load() < MaxQueuedMessages; }
    // Worker, finding no room: asks to be woken once the main thread has taken half of the queue.
    // True when room came meanwhile: the worker goes on at once.
    bool waitForRoom()
    {
        m_isWorkerWaiting.store(true);
        if (!hasRoomForMessage())
            return false;
        m_isWorkerWaiting.store(false);
        return true;
    }
    // Main thread, after serving a message: true when the worker waits and is to be woken now.
    bool takeQueued()
    {
        return m_queued.fetch_sub(1) - 1 <= MaxQueuedMessages / 2 && m_isWorkerWaiting.exchange(false);
    }

    // The main thread posts, the worker takes.
    void addPosted(int count = 1) { m_posted.fetch_add(count); }
    void takePosted() { m_posted.fetch_sub(1); }
    int postedCount() const { return m_posted.load(); }

private:
    std::atomic<qint64> m_requestBytes{0};
    std::atomic<int> m_queued{0};
    std::atomic<bool> m_isWorkerWaiting{false};
    std::atomic<int> m_posted{0};
};

}  // namespace tcp_connection_impl
