#pragma once

#include <QtGlobal>
#include <atomic>

namespace tcp_connection_impl {

// The bytes of the decoded messages that one worker has handed to the main thread and that are
// not released yet. The worker adds a message's frame size when it hands it over; the message's
// deleter, in whichever thread drops the last reference, takes it off. Above the limit the
// worker stops reading, so that a client sending faster than the main thread serves is held
// back by TCP instead of growing the main thread's event queue.
class InboundBacklog
{
public:
    static constexpr qint64 MaxBytes = 16 * 1024 * 1024;

    void add(qint64 bytes) { m_bytes.fetch_add(bytes); }
    void release(qint64 bytes) { m_bytes.fetch_sub(bytes); }
    qint64 bytes() const { return m_bytes.load(); }
    bool isFull() const { return bytes() > MaxBytes; }

private:
    std::atomic<qint64> m_bytes{0};
};

}  // namespace tcp_connection_impl
