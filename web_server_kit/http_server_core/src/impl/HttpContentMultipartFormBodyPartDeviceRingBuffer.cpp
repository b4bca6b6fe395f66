/*
 * Keeps a copy of the device's next bytes so that a parser can look ahead cheaply. peek() fills
 * the window with the device's own peek, so the bytes stay in the device until discardConsumed()
 * skips those the parser has passed. Window and device thus start at the same byte after each
 * refill.
 */
#include "HttpContentMultipartFormBodyPartDeviceRingBuffer.h"

#include <QIODevice>
#include <cstring>

namespace http_server_core_impl {

HttpContentMultipartFormBodyPartDeviceRingBuffer::HttpContentMultipartFormBodyPartDeviceRingBuffer(qint64 limit)
    : m_limit(limit)
{
}

qint64 HttpContentMultipartFormBodyPartDeviceRingBuffer::peek(QIODevice* device, char* destination, qint64 n)
{
    if (m_position + n > m_count) {
        if (!discardConsumed(device))
            return -1;
        // Refills ask for 4096 bytes, then 8192, and reach Size with the eighth, unless n is
        // larger.
        qint64 wanted = qMin(Size, qMax(n, m_refillSize));
        m_refillSize = qMin(Size, m_refillSize * 2);
        // With a limit of 100 and 90 bytes discarded, at most 10 are asked for, even if n is more.
        if (m_limit >= 0)
            wanted = qMin(wanted, m_limit - m_discarded);
        if (wanted <= 0)
            return 0;
        // The old block can go before the new one is allocated: its unconsumed bytes are still in
        // the device and are peeked again.
        if (m_capacity < wanted) {
            m_data.reset();
            m_data = std::make_unique<char[]>(size_t(wanted));
            m_capacity = wanted;
        }
        const qint64 got = device->peek(m_data.get(), wanted);
        if (got < 0)
            return -1;
        m_count = got;
    }
    const qint64 copied = qMin(n, m_count - m_position);
    if (copied > 0)
        std::memcpy(destination, m_data.get() + m_position, size_t(copied));
    return copied;
}

qint64 HttpContentMultipartFormBodyPartDeviceRingBuffer::buffered(const char** bytes) const
{
    *bytes = m_data == nullptr ? nullptr : m_data.get() + m_position;
    return m_count - m_position;
}

qint64 HttpContentMultipartFormBodyPartDeviceRingBuffer::skip(QIODevice* device, qint64 n)
{
    m_position += n;
    if (m_position < m_count)
        return n;
    // The count includes earlier skips still held back: at position 10 of 14, skipping 4 returns
    // 14. Callers therefore test for less than n, not for equality.
    const qint64 consumed = m_position;
    return discardConsumed(device) ? consumed : 0;
}

bool HttpContentMultipartFormBodyPartDeviceRingBuffer::flush(QIODevice* device)
{
    return discardConsumed(device);
}

bool HttpContentMultipartFormBodyPartDeviceRingBuffer::discardConsumed(QIODevice* device)
{
    const qint64 consumed = m_position;
    m_position = 0;
    m_count = 0;
    if (consumed == 0)
        return true;
    if (device->skip(consumed) != consumed)
        return false;
    m_discarded += consumed;
    return true;
}

}  // namespace http_server_core_impl
