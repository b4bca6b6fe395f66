#pragma once

#include <QtGlobal>

#include <atomic>

namespace client_server_protocol_impl {

// A lock-free counter of request ids. Atomic arithmetic on signed integers wraps in two's
// complement, so INT_MAX is followed by INT_MIN without undefined behaviour.
class RequestIdSequence
{
public:
    explicit RequestIdSequence(qint32 firstId = 1)
        : m_nextId(firstId)
    {
    }
    RequestIdSequence(const RequestIdSequence&) = delete;
    RequestIdSequence& operator=(const RequestIdSequence&) = delete;

    qint32 next() { return m_nextId.fetch_add(1, std::memory_order_relaxed); }

private:
    std::atomic<qint32> m_nextId;
};

}  // namespace client_server_protocol_impl
