/*
 * Packs an encoded video frame with its timing into nine elements and unpacks it again. Both data
 * blocks are carried as they are, without being decoded. The reader takes the elements in the
 * order they were written and looks at the error state once, after the last of them.
 */
#include "VideoFrameSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"

namespace client_server_protocol_impl {

QByteArray VideoFrameSerializer::toByteArray(const CalyteVideoFrame& frame)
{
    if (frame.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt8(qint8(frame.videoCodingFormat().value()));
    args.appendByteArray(frame.encodedData());
    args.appendInt32(frame.streamIndex());
    args.appendBool(frame.isKeyFrame());
    args.appendInt64(frame.duration());
    args.appendInt64(frame.presentationTimestamp());
    args.appendInt64(frame.decompressionTimestamp());
    // The time base is held as a QSize, so its two integers travel as one size element.
    args.appendSize(frame.timestampsTimeBase());
    args.appendByteArray(frame.auxiliaryData());
    return args.data();
}

bool VideoFrameSerializer::fromByteArray(const QByteArray& bytes, CalyteVideoFrame* frame)
{
    if (bytes.isEmpty()) {
        *frame = CalyteVideoFrame();
        return true;
    }
    ArgReader reader(bytes);
    const qint8 videoCodingFormat = reader.nextInt8();
    const QByteArray encodedData = reader.nextByteArray();
    const qint32 streamIndex = reader.nextInt32();
    const bool isKeyFrame = reader.nextBool();
    const qint64 duration = reader.nextInt64();
    const qint64 presentationTimestamp = reader.nextInt64();
    const qint64 decompressionTimestamp = reader.nextInt64();
    const QSize timestampsTimeBase = reader.nextSize();
    const QByteArray auxiliaryData = reader.nextByteArray();
    // The coding format is still a bare number here. Converting it only after this check keeps a
    // form cut short from causing a log entry in the enumeration.
    if (reader.hasError())
        return false;
    *frame = CalyteVideoFrame(VideoCodingFormat::fromInt(videoCodingFormat), encodedData, streamIndex, isKeyFrame,
                              duration, presentationTimestamp, decompressionTimestamp, timestampsTimeBase,
                              auxiliaryData);
    return true;
}

}  // namespace client_server_protocol_impl
