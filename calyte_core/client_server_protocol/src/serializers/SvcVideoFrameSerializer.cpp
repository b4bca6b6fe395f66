/*
 * Packs a layered video frame into one flat run of elements and unpacks it again. The layers are
 * not nested: their elements follow the count directly, so a frame with two layers has 3 + 2 * 3 +
 * 1 = 10 elements. The reader depends on the count to know where the layers stop and the original
 * size begins.
 */
#include "SvcVideoFrameSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"

namespace client_server_protocol_impl {

QByteArray SvcVideoFrameSerializer::toByteArray(const SvcVideoFrame& frame)
{
    if (frame.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt32(frame.sequenceNumber());
    args.appendBool(frame.isKeyFrame());
    args.appendInt32(qint32(frame.layers().size()));
    for (const SvcVideoFrameLayer& layer : frame.layers()) {
        args.appendSize(layer.size());
        args.appendInt32(layer.value());
        args.appendByteArray(layer.encodedData());
    }
    args.appendSize(frame.originalSize());
    return args.data();
}

bool SvcVideoFrameSerializer::fromByteArray(const QByteArray& bytes, SvcVideoFrame* frame)
{
    if (bytes.isEmpty()) {
        *frame = SvcVideoFrame();
        return true;
    }
    ArgReader reader(bytes);
    const qint32 sequenceNumber = reader.nextInt32();
    const bool isKeyFrame = reader.nextBool();
    const qint32 layerCount = reader.nextInt32();
    // The count comes from the peer: no reserve, and the first missing element ends the loop.
    QList<SvcVideoFrameLayer> layers;
    for (qint32 i = 0; i < layerCount && !reader.hasError(); ++i) {
        const QSize size = reader.nextSize();
        const qint32 value = reader.nextInt32();
        const QByteArray encodedData = reader.nextByteArray();
        // A layer cut short is not appended, and the error it leaves in the reader then refuses
        // the whole frame below.
        if (!reader.hasError())
            layers.append(SvcVideoFrameLayer(size, value, encodedData));
    }
    const QSize originalSize = reader.nextSize();
    if (reader.hasError())
        return false;
    *frame = SvcVideoFrame(sequenceNumber, isKeyFrame, layers, originalSize);
    return true;
}

}  // namespace client_server_protocol_impl
