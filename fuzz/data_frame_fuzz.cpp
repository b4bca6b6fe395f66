// Stream framing: the stream is fed whole and again in cuts chosen from its own bytes; both give
// the same frames, and no readFrom call writes more than one line.
#include "DataFrame.h"
#include "FuzzSupport.h"

namespace {

// Small, so that lengths above the maximum are common.
constexpr int kMaxDataLength = 512;

// Takes frames until a call neither returns one nor consumes anything.
void drain(QByteArray* buffer, QList<QByteArray>* frames)
{
    for (;;) {
        const qsizetype before = buffer->size();
        const int linesBefore = fuzzLogLineCount();
        const DataFrame frame = DataFrame::readFrom(buffer, kMaxDataLength);
        fuzzCheck(fuzzLogLineCount() - linesBefore <= 1, "one readFrom call wrote more than one line");
        if (!frame.isNull())
            frames->append(frame.data());
        else if (buffer->size() == before)
            return;
    }
}

}  // namespace

QList<QByteArray> fuzzSeeds()
{
    const QByteArray abc = DataFrame(QByteArray("abc")).toByteArray();
    const QByteArray empty = DataFrame(QByteArray()).toByteArray();
    QByteArray wrongChecksum = abc;
    wrongChecksum[12] = 17;
    QByteArray badLength = DataFrame(QByteArray(600, 'x')).toByteArray();
    return {abc, abc + empty + abc, QByteArray("garbage") + abc, wrongChecksum + abc, badLength + abc,
            abc.left(10)};
}

void fuzzOne(const QByteArray& data)
{
    QByteArray whole = data;
    QList<QByteArray> wholeFrames;
    drain(&whole, &wholeFrames);

    QByteArray buffer;
    QList<QByteArray> cutFrames;
    quint32 state = 2166136261u;
    for (const char c : data)
        state = (state ^ quint8(c)) * 16777619u;
    for (qsizetype at = 0; at < data.size();) {
        state = state * 1103515245u + 12345u;
        const qsizetype cut = qMin<qsizetype>(data.size() - at, 1 + (state >> 16) % 24);
        buffer.append(data.constData() + at, cut);
        at += cut;
        drain(&buffer, &cutFrames);
        fuzzCheck(buffer.size() <= DataFrame::HeaderSize + kMaxDataLength + 24, "the receive buffer grows");
    }
    fuzzCheck(cutFrames == wholeFrames, "the frames depend on where the stream is cut");
    fuzzCheck(buffer == whole, "the leftover bytes depend on where the stream is cut");
}
