#pragma once

#include <QtGlobal>
#include <memory>

class QIODevice;

namespace http_server_core_impl {

// A look-ahead window over the first bytes of a device's unread input. Bytes before the read
// position are consumed but leave the device only when the window is refilled, skipped past or
// flushed, so that they are never held twice. The window starts small and doubles with each
// refill up to Size: a small part costs no copy of the large input that may follow it.
class HttpContentMultipartFormBodyPartDeviceRingBuffer
{
public:
    static constexpr qint64 Size = 524288;
    static constexpr qint64 FirstRefillSize = 4096;

    // At most limit bytes are taken from the device; -1 for no limit.
    explicit HttpContentMultipartFormBodyPartDeviceRingBuffer(qint64 limit = -1);

    // Copies up to n bytes from the read position, refilling the window from the device when
    // it holds fewer; the count copied, 0 when nothing is buffered, -1 on a device error.
    qint64 peek(QIODevice* device, char* destination, qint64 n);
    // The bytes from the read position to the end of the window, without refilling.
    qint64 buffered(const char** bytes) const;
    // Advances the read position; past the window's end the consumed bytes leave the device and
    // their count is returned (less than n on a device error).
    qint64 skip(QIODevice* device, qint64 n);
    // The consumed bytes leave the device.
    bool flush(QIODevice* device);

    // Every byte up to the limit is in the window: nothing more will come.
    bool isAtLimit() const { return m_limit >= 0 && m_discarded + m_count >= m_limit; }
    // Bytes taken from the device so far.
    qint64 discarded() const { return m_discarded; }

private:
    bool discardConsumed(QIODevice* device);

    std::unique_ptr<char[]> m_data;
    qint64 m_capacity = 0;
    qint64 m_refillSize = FirstRefillSize;
    qint64 m_count = 0;
    qint64 m_position = 0;
    qint64 m_limit;
    qint64 m_discarded = 0;
};

}  // namespace http_server_core_impl
