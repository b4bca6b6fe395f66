/*
 * Packs byte arrays with qCompress and unpacks that form with zlib directly, so that the output
 * stays bounded while it is being produced. Unpacking checks the four-byte length prefix first,
 * then inflates the rest into a buffer that doubles up to one byte past the limit. The stated
 * length serves to refuse early and to size the first buffer; the length of the result comes from
 * the stream itself. Refusals by size or form are logged through rate limiters, and the output is
 * written only on success.
 */
#include "ArgsDataCompression.h"

#include "LogRateLimiter.h"

#include <QDebug>
#include <QtEndian>
#include <zlib.h>

#include <algorithm>
#include <limits>

namespace client_server_protocol_impl {

namespace {

constexpr qint64 kLengthFieldSize = 4;
// Deflate cannot expand data by more than about 1032:1, so an honest stream never needs more
// room up front than this; a stated length beyond it is not trusted for the first allocation.
constexpr qint64 kMaxDeflateRatio = 1032;
// Floor for the first buffer: a stated size of 0 followed by a stream still gives inflate room to
// write.
constexpr qint64 kMinOutputChunk = 256;

// Ties inflateEnd to the scope, so each early return in uncompress frees zlib's state.
class InflateStream
{
public:
    InflateStream() { m_ok = inflateInit(&m_stream) == Z_OK; }
    ~InflateStream()
    {
        if (m_ok)
            inflateEnd(&m_stream);
    }
    // zlib's internal state belongs to one z_stream; a copy would release it twice.
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    bool isOk() const { return m_ok; }
    z_stream* get() { return &m_stream; }

private:
    // Zeroed because inflateInit reads the allocator and input fields before it sets anything up.
    z_stream m_stream{};
    bool m_ok = false;
};

// Compressed bodies come from peers: each line about one that is refused is bounded.
bool allowsOversizeLine()
{
    // One limiter shared by both oversize exits of uncompress, so together they stay within a
    // single allowance.
    static LogRateLimiter limiter(QStringLiteral("Compressed bodies inflating beyond the limit"));
    return limiter.allow();
}

}  // namespace

QByteArray ArgsDataCompression::compress(const QByteArray& data)
{
    return qCompress(data, -1);
}

ArgsDataCompression::UncompressResult ArgsDataCompression::uncompress(const QByteArray& compressed,
                                                                       QByteArray* out,
                                                                       qint64 maxSize)
{
    const qint64 inputSize = compressed.size();
    if (inputSize < kLengthFieldSize) {
        static LogRateLimiter limiter(QStringLiteral("Compressed bodies without a length"));
        if (limiter.allow())
            qWarning() << "Compressed args data is corrupted: no length field";
        return UncompressResult::Damaged;
    }
    // The check above guarantees the four bytes. Read as unsigned, the size cannot be negative.
    const qint64 statedSize = qFromBigEndian<quint32>(compressed.constData());
    if (statedSize > maxSize) {
        static LogRateLimiter limiter(QStringLiteral("Compressed bodies stating too large a size"));
        if (limiter.allow())
            qCritical() << "Compressed args data states a size above the limit:" << statedSize;
        return UncompressResult::TooLarge;
    }
    if (inputSize == kLengthFieldSize) {
        if (statedSize != 0) {
            static LogRateLimiter limiter(QStringLiteral("Compressed bodies without a stream"));
            if (limiter.allow())
                qWarning() << "Compressed args data is corrupted: no stream";
            return UncompressResult::Damaged;
        }
        *out = QByteArray();
        return UncompressResult::Ok;
    }
    const qint64 streamSize = inputSize - kLengthFieldSize;
    // avail_in is a uInt, so a longer stream would be cut short by the cast below.
    if (streamSize > qint64(std::numeric_limits<uInt>::max())) {
        static LogRateLimiter limiter(QStringLiteral("Compressed bodies too long"));
        if (limiter.allow())
            qCritical() << "Compressed args data is too long:" << inputSize;
        return UncompressResult::TooLarge;
    }

    InflateStream inflater;
    if (!inflater.isOk()) {
        qWarning() << "Compressed args data: cannot start inflating";
        return UncompressResult::Damaged;
    }
    z_stream* zs = inflater.get();
    zs->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData() + kLengthFieldSize));
    zs->avail_in = uInt(streamSize);

    // One byte of room beyond the bound shows a stream that would exceed it.
    const qint64 capacityLimit = maxSize + 1;
    // The smallest of three bounds wins. A 10-byte stream stating 8000000 starts with 10 * 1032 +
    // 256 = 10576 bytes; a 100-byte stream stating 5000 starts with 5000.
    qint64 capacity = std::min({std::max(statedSize, kMinOutputChunk),
                                streamSize * kMaxDeflateRatio + kMinOutputChunk, capacityLimit});
    QByteArray result;
    result.resize(capacity);
    qint64 produced = 0;
    for (;;) {
        // Grows only when the buffer is full: a stated 300 with 1000 actual bytes goes 300, 600,
        // 1200.
        if (produced == capacity) {
            if (capacity == capacityLimit) {
                if (allowsOversizeLine())
                    qCritical() << "Compressed args data inflates beyond the limit:" << maxSize;
                return UncompressResult::TooLarge;
            }
            capacity = std::min(capacity * 2, capacityLimit);
            result.resize(capacity);
        }
        // Set anew each round, because resize may have moved the buffer.
        zs->next_out = reinterpret_cast<Bytef*>(result.data() + produced);
        zs->avail_out = uInt(capacity - produced);
        const int status = inflate(zs, Z_NO_FLUSH);
        produced = capacity - zs->avail_out;
        if (status == Z_STREAM_END)
            break;
        if (status == Z_OK)
            continue;
        // With no room left, this status only asks for more output, which the next round provides.
        // With room left, the input has run out before the stream's end, and the body is damaged.
        if (status == Z_BUF_ERROR && zs->avail_out == 0)
            continue;
        static LogRateLimiter limiter(QStringLiteral("Damaged compressed bodies"));
        if (limiter.allow())
            qWarning() << "Compressed args data is corrupted: zlib status" << status;
        return UncompressResult::Damaged;
    }
    // Catches a stream that ends exactly on the extra byte, which leaves the loop before the
    // capacity check sees it.
    if (produced > maxSize) {
        if (allowsOversizeLine())
            qCritical() << "Compressed args data inflates beyond the limit:" << maxSize;
        return UncompressResult::TooLarge;
    }
    result.resize(produced);
    *out = result;
    return UncompressResult::Ok;
}

}  // namespace client_server_protocol_impl
