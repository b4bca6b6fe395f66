/*
 * Frames payloads for a byte stream and takes them out of a receive buffer again. readFrom
 * searches for the signature, validates the length, waits for the whole frame and compares the
 * checksum, moving a start offset past what it consumes or drops. Drops are reported to a
 * Resynchronisation object, which condenses them into at most one log line per call.
 */
#include "DataFrame.h"

#include "LogRateLimiter.h"

#include <QDebug>
#include <QtEndian>

DataFrame::DataFrame(const QByteArray& data)
    : m_isNull(false)
    , m_payload(data)
{
}

qint32 DataFrame::checksum(const QByteArray& payload)
{
    // Unsigned arithmetic gives the two's-complement wrap-around without signed overflow.
    quint32 h = 0;
    // Each byte is sign-extended before it is added, so both ends must treat bytes as signed: a
    // single FF byte gives -1, not 255. For "ab" the result is 97 * 31 + 98 = 3105.
    for (const char byte : payload)
        h = h * 31u + quint32(qint32(qint8(byte)));
    return qint32(h);
}

// An empty payload still gives a frame of 16 header bytes, so an empty result means only that the
// payload was too long.
QByteArray DataFrame::toByteArray() const
{
    if (m_payload.size() > 0x7FFFFFFF) {
        qCritical() << "Cannot frame a payload of" << m_payload.size() << "bytes";
        return QByteArray();
    }
    QByteArray frame;
    frame.reserve(HeaderSize + m_payload.size());
    frame.append(DataFrameSignature, SignatureSize);
    char numbers[8];
    qToLittleEndian<qint32>(qint32(m_payload.size()), numbers);
    qToLittleEndian<qint32>(checksum(m_payload), numbers + 4);
    frame.append(numbers, 8);
    frame.append(m_payload);
    return frame;
}

namespace {

// What one readFrom call dropped on its way to a frame, written as one line at its end.
class Resynchronisation
{
public:
    enum class Kind { None, BytesBeforeSignature, InvalidLength, NoSignature, WrongChecksum };

    // Bytes are added to the total even when the drop is too small to count as an event. Only the
    // first event keeps its kind and values; later ones just raise the counters that write appends
    // as totals.
    void note(Kind kind, qsizetype dropped, qint64 value = 0, qint64 other = 0)
    {
        m_dropped += dropped;
        if (kind == Kind::InvalidLength)
            ++m_invalidHeaders;
        // Dropping 256 bytes without a signature stays silent, 257 makes a line.
        if (kind == Kind::NoSignature && dropped <= DataFrame::LoggedBytesWithoutSignature)
            return;
        if (m_first == Kind::None) {
            m_first = kind;
            m_value = value;
            m_other = other;
        }
        ++m_events;
    }

    bool hasLine() const { return m_events > 0; }

    void write(QDebug line) const
    {
        switch (m_first) {
        case Kind::None:
            break;
        case Kind::BytesBeforeSignature:
            line << "Data frame signature " << DataFrame::DataFrameSignature << " found at index" << m_value
                 << " while expected at zero index. All previous data will be ignored.";
            break;
        case Kind::InvalidLength:
            line << "Invalid dataLength: " << m_value;
            break;
        case Kind::NoSignature:
            line << "No data frame signature in" << m_value << "bytes. All but the last"
                 << (DataFrame::SignatureSize - 1) << "bytes will be ignored.";
            break;
        case Kind::WrongChecksum:
            line << "Wrong checksum: " << m_value << ", while" << m_other << "expected";
            break;
        }
        if (m_events > 1)
            line << "(dropped in all:" << m_dropped << "bytes," << m_invalidHeaders << "invalid headers)";
    }

private:
    Kind m_first = Kind::None;
    qint64 m_value = 0;
    qint64 m_other = 0;
    int m_events = 0;
    qsizetype m_dropped = 0;
    qsizetype m_invalidHeaders = 0;
};

}  // namespace

DataFrame DataFrame::readFrom(QByteArray* buffer, int maxDataLength)
{
    using Kind = Resynchronisation::Kind;
    const QByteArray signature = QByteArray::fromRawData(DataFrameSignature, SignatureSize);
    // Everything before 'start' is consumed; it is cut off once, on the way out. Each search
    // starts behind what was dropped, so the call is linear in the buffer's size.
    qsizetype start = 0;
    Resynchronisation resync;
    DataFrame result;
    for (;;) {
        const qsizetype size = buffer->size();
        if (start == size)
            break;
        const qsizetype found = buffer->indexOf(signature, start);
        if (found < 0) {
            // The tail kept may be the start of a split signature. Of 20 bytes without one, 13 are
            // dropped and 7 kept; a buffer of 5 bytes is kept whole.
            const qsizetype keptFrom = qMax(start, size - (SignatureSize - 1));
            if (keptFrom > start)
                resync.note(Kind::NoSignature, keptFrom - start, size - start);
            start = keptFrom;
            break;
        }
        if (found > start) {
            resync.note(Kind::BytesBeforeSignature, found - start, found - start);
            start = found;
        }
        // The header is incomplete. Leaving start on the signature keeps the frame for a later
        // call, while the garbage before it is still removed below.
        if (size - start < HeaderSize)
            break;
        const char* header = buffer->constData() + start;
        const qint32 length = qFromLittleEndian<qint32>(header + SignatureSize);
        // Checked before waiting for the payload; otherwise a damaged, huge length would hold up
        // the stream until that many bytes had arrived.
        if (length < 0 || length > maxDataLength) {
            resync.note(Kind::InvalidLength, SignatureSize, length);
            // Skips the signature only, not the whole header, because a real frame may begin
            // within the bytes taken for length and checksum.
            start += SignatureSize;
            continue;
        }
        if (size - start < HeaderSize + qsizetype(length))
            break;
        const qint32 stored = qFromLittleEndian<qint32>(header + SignatureSize + 4);
        const QByteArray payload = buffer->mid(start + HeaderSize, length);
        // The frame is consumed before its checksum is compared, so a damaged one is dropped
        // whole. The loop ends in either case, and an intact frame behind a damaged one stays in
        // the buffer for the next call.
        start += HeaderSize + qsizetype(length);
        const qint32 computed = checksum(payload);
        if (computed == stored)
            result = DataFrame(payload);
        else
            resync.note(Kind::WrongChecksum, HeaderSize + qsizetype(length), computed, stored);
        break;
    }
    if (resync.hasLine()) {
        // Being static, the limiter is shared by all buffers in the process.
        static LogRateLimiter limiter(QStringLiteral("Damaged frames"));
        if (limiter.allow())
            resync.write(qCritical());
    }
    if (start > 0)
        buffer->remove(0, start);
    return result;
}
