/*
 * Converts two kinds of audio frame to bytes and back. The current frame is a value list written
 * by ArgList and read by ArgReader; the older one has a fixed binary header filled in by offset,
 * with the encoded data behind it. In both forms empty bytes stand for a null frame.
 */
#include "AudioFrameSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"

#include <QtEndian>
#include <cstring>

namespace client_server_protocol_impl {

namespace {

// Offsets 0 to 6 are the same in every frame of this form (48000 little-endian at offset 2).
constexpr char kOldFrameFixedBytes[] = {0x01, 0x01, char(0x80), char(0xBB), 0x01, 0x0A, 0x00};
// The seven fixed bytes fill offsets 0 to 6, the timestamp 7 to 14 and the sequence number 15 to
// 22, so the encoded data starts at 23, which is OldFrameHeaderSize.
constexpr int kTimestampOffset = 7;
constexpr int kSequenceNumberOffset = 15;

}  // namespace

QByteArray AudioFrameSerializer::toByteArray(const CalyteAudioFrame& frame)
{
    if (frame.isNull())
        return QByteArray();
    ArgList args;
    // The reader expects this order: data, sequence number, timestamp.
    args.appendByteArray(frame.encodedData());
    args.appendUInt16(frame.rtpSequenceNumber());
    args.appendUInt32(frame.rtpTimestamp());
    return args.data();
}

bool AudioFrameSerializer::fromByteArray(const QByteArray& bytes, CalyteAudioFrame* frame)
{
    if (bytes.isEmpty()) {
        *frame = CalyteAudioFrame();
        return true;
    }
    ArgReader reader(bytes);
    const QByteArray encodedData = reader.nextByteArray();
    const quint16 rtpSequenceNumber = reader.nextUInt16();
    const quint32 rtpTimestamp = reader.nextUInt32();
    // A single check covers all three reads above, before the output is touched.
    if (reader.hasError())
        return false;
    *frame = CalyteAudioFrame(encodedData, rtpSequenceNumber, rtpTimestamp);
    return true;
}

QByteArray AudioFrameSerializer::toByteArray(const OldCalyteAudioFrame& frame)
{
    if (frame.isNull())
        return QByteArray();
    const QByteArray& encodedData = frame.encodedData();
    // The array starts uninitialized, so the copies below must cover every byte: 7 + 8 + 8 header
    // bytes and then the data. 100 bytes of data give an array of 123.
    QByteArray bytes(OldFrameHeaderSize + encodedData.size(), Qt::Uninitialized);
    char* data = bytes.data();
    std::memcpy(data, kOldFrameFixedBytes, sizeof(kOldFrameFixedBytes));
    // The offsets 7 and 15 are not aligned for a qint64; qToLittleEndian accepts such a
    // destination, a plain pointer cast would not be portable.
    qToLittleEndian<qint64>(frame.timestampUtcMillis(), data + kTimestampOffset);
    qToLittleEndian<qint64>(frame.sequenceNumber(), data + kSequenceNumberOffset);
    if (!encodedData.isEmpty())
        std::memcpy(data + OldFrameHeaderSize, encodedData.constData(), size_t(encodedData.size()));
    return bytes;
}

bool AudioFrameSerializer::fromByteArray(const QByteArray& bytes, OldCalyteAudioFrame* frame)
{
    if (bytes.isEmpty()) {
        *frame = OldCalyteAudioFrame();
        return true;
    }
    // The length check must come first, as the reads below use fixed offsets up to byte 22.
    // Exactly 23 bytes are accepted and give a frame with empty data.
    if (bytes.size() < OldFrameHeaderSize || bytes.at(0) != kOldFrameFixedBytes[0])
        return false;
    const char* data = bytes.constData();
    // The header holds the timestamp before the sequence number, but the constructor takes them
    // the other way round; both are qint64, so a mix-up would compile.
    const qint64 timestampUtcMillis = qFromLittleEndian<qint64>(data + kTimestampOffset);
    const qint64 sequenceNumber = qFromLittleEndian<qint64>(data + kSequenceNumberOffset);
    *frame = OldCalyteAudioFrame(bytes.mid(OldFrameHeaderSize), sequenceNumber, timestampUtcMillis);
    return true;
}

}  // namespace client_server_protocol_impl
