/*
 * Checks that audio frames, video frames and health records survive their byte forms, and that
 * malformed forms are refused. Forms come either from a serializer or from an ArgList filled
 * element by element. They go through fromByteArray, and the tests then look at the return value,
 * the output record and, in some cases, the captured log. Several outputs are filled beforehand,
 * so that a refused form which still changed them would show.
 */
#include "LogCapture.h"
#include "SerializerTestRecords.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using namespace serializer_test;
using test_support::hex;
using test_support::LogCapture;
using test_support::toHex;

namespace {

// The front of an SvcVideoFrame form: sequence number 9, key frame, the declared layer count.
ArgList svcHead(qint32 layerCount)
{
    ArgList args;
    args.appendInt32(9);
    args.appendBool(true);
    args.appendInt32(layerCount);
    return args;
}

// Adds the elements in the order the reader takes them for one layer: size, Int32, bytes. The
// Int32 repeats the width, so value() tells which layer was read: 200 goes with 200 by 100.
void appendLayer(ArgList* args, int width)
{
    args->appendSize(QSize(width, width / 2));
    args->appendInt32(width);
    args->appendByteArray(QByteArray(3, 'L'));
}

}  // namespace

TEST(MediaSerializerTest, EveryFormReadsBackAndEmptyIsNull)
{
    // The three reads share reencoded, so each comparison belongs to the read just before it. A
    // refused read sets it too: it then holds the sentinel's form, not the null form left by the
    // second read.
    for (const Codec& codec : mediaCodecs()) {
        SCOPED_TRACE(codec.name.toStdString());
        LogCapture log;
        QByteArray reencoded;
        EXPECT_TRUE(codec.read(codec.sample, &reencoded));
        EXPECT_EQ(toHex(reencoded), toHex(codec.sample));
        EXPECT_TRUE(codec.read(QByteArray(), &reencoded));
        EXPECT_EQ(toHex(reencoded), toHex(codec.nullForm));
        // Readers log nothing, and an output is replaced only on success.
        EXPECT_FALSE(codec.read(hex("08"), &reencoded));
        EXPECT_EQ(toHex(reencoded), toHex(codec.sentinel));
        EXPECT_EQ(log.count(), 0);
    }
    // The health record is exempt because its null form has content, sixteen zero elements. The
    // others write no bytes for a null record.
    for (const Codec& codec : mediaCodecs()) {
        if (codec.name != QLatin1String("CalyteServerHealth")) {
            EXPECT_TRUE(codec.nullForm.isEmpty()) << codec.name.toStdString();
        }
    }
}

TEST(MediaSerializerTest, FramesReadBackFieldByField)
{
    CalyteAudioFrame audio;
    ASSERT_TRUE(AudioFrameSerializer::fromByteArray(AudioFrameSerializer::toByteArray(sampleAudioFrame()), &audio));
    EXPECT_FALSE(audio.isNull());
    EXPECT_EQ(audio.encodedData(), QByteArray("opus"));
    // Both numbers lie above the signed range of their width, so a reader that went through a
    // signed type would return something else.
    EXPECT_EQ(audio.rtpSequenceNumber(), 65535);
    EXPECT_EQ(audio.rtpTimestamp(), 0xFFFFFFF0u);

    SvcVideoFrame svc;
    ASSERT_TRUE(SvcVideoFrameSerializer::fromByteArray(SvcVideoFrameSerializer::toByteArray(sampleSvcVideoFrame()),
                                                       &svc));
    EXPECT_FALSE(svc.isNull());
    EXPECT_EQ(svc.sequenceNumber(), -5);
    EXPECT_TRUE(svc.isKeyFrame());
    EXPECT_EQ(svc.layers(), sampleSvcVideoFrame().layers());
    EXPECT_EQ(svc.originalSize(), QSize(1280, 720));

    CalyteVideoFrame video;
    ASSERT_TRUE(VideoFrameSerializer::fromByteArray(VideoFrameSerializer::toByteArray(sampleVideoFrame()), &video));
    EXPECT_FALSE(video.isNull());
    EXPECT_EQ(video.videoCodingFormat(), VideoCodingFormat::VP9);
    EXPECT_EQ(video.encodedData(), QByteArray("frame"));
    EXPECT_EQ(video.streamIndex(), 2);
    EXPECT_TRUE(video.isKeyFrame());
    EXPECT_EQ(video.duration(), 33);
    EXPECT_EQ(video.presentationTimestamp(), 1000);
    EXPECT_EQ(video.decompressionTimestamp(), 990);
    EXPECT_EQ(video.timestampsTimeBase(), QSize(1, 90000));
    EXPECT_EQ(video.auxiliaryData(), QByteArray("aux"));
}

TEST(MediaSerializerTest, OldAudioFrameLayout)
{
    const QByteArray form = AudioFrameSerializer::toByteArray(sampleOldAudioFrame());
    // A leading byte, six constant bytes, two little-endian 64-bit numbers, then the data up to
    // the end with no length before it. E8 03 is 0x03E8, the timestamp 1000. The sequence number 7
    // follows it, although the constructor takes the sequence number first.
    EXPECT_EQ(toHex(form), toHex(hex("01 01 80 BB 01 0A 00  E8 03 00 00 00 00 00 00  07 00 00 00 00 00 00 00  61 62 63")));

    QByteArray otherConstants = form;
    for (int i = 1; i <= 6; ++i)
        otherConstants[i] = char(0xEE);
    // 1 + 6 + 8 + 8 = 23 bytes is the shortest form accepted, and its data is empty. At 22 bytes
    // the sequence number lacks its last byte.
    const QByteArray header23 = form.left(23);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool ok;
        QByteArray data;
    } cases[] = {
        {"as written", form, true, "abc"},
        {"bytes 1 to 6 not examined", otherConstants, true, "abc"},
        {"header only", header23, true, QByteArray()},
        {"22 bytes", form.left(22), false, {}},
        {"one byte", hex("01"), false, {}},
        {"first byte 2", QByteArray(1, '\x02') + form.mid(1), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting values differ from those in the form, so a refusal that had already stored
        // one of the numbers would show below.
        OldCalyteAudioFrame frame(QByteArray("old"), 1, 2);
        EXPECT_EQ(AudioFrameSerializer::fromByteArray(c.bytes, &frame), c.ok);
        EXPECT_FALSE(frame.isNull());
        EXPECT_EQ(frame.encodedData(), c.ok ? c.data : QByteArray("old"));
        EXPECT_EQ(frame.timestampUtcMillis(), c.ok ? 1000 : 2);
        EXPECT_EQ(frame.sequenceNumber(), c.ok ? 7 : 1);
    }
    // Negative numbers keep their sign.
    OldCalyteAudioFrame negative;
    ASSERT_TRUE(AudioFrameSerializer::fromByteArray(
        AudioFrameSerializer::toByteArray(OldCalyteAudioFrame(QByteArray(), -2, -3)), &negative));
    EXPECT_EQ(negative.sequenceNumber(), -2);
    EXPECT_EQ(negative.timestampUtcMillis(), -3);
}

TEST(MediaSerializerTest, SvcLayerCountComesFromThePeer)
{
    // declared is the count written in the head, present the number of layers that really follow.
    // The 7 by 8 original size comes after them, so a wrong count makes the reader look for it in
    // the wrong place.
    struct Case
    {
        const char* name;
        qint32 declared;
        int present;
        bool ok;
        int layersRead;
        QSize originalSize;
    } cases[] = {
        {"zero", 0, 0, true, 0, QSize(7, 8)},
        {"negative", -1, 0, true, 0, QSize(7, 8)},
        {"as many as present", 2, 2, true, 2, QSize(7, 8)},
        // The second layer's size is taken as the original size and the rest is ignored.
        {"fewer than present", 1, 2, true, 1, QSize(200, 100)},
        // The original size is taken as a third layer's size, and its Int32 is missing.
        {"more than present", 3, 2, false, 0, QSize()},
        {"largest count", std::numeric_limits<qint32>::max(), 2, false, 0, QSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArgList args = svcHead(c.declared);
        for (int i = 0; i < c.present; ++i)
            appendLayer(&args, 100 * (i + 1));
        args.appendSize(QSize(7, 8));
        // Starts out null and must stay null on refusal, even when two complete layers precede the
        // missing element.
        SvcVideoFrame frame;
        LogCapture log;
        EXPECT_EQ(SvcVideoFrameSerializer::fromByteArray(args.data(), &frame), c.ok);
        EXPECT_EQ(log.count(), 0);
        EXPECT_EQ(frame.isNull(), !c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(frame.layers().size(), c.layersRead);
        EXPECT_EQ(frame.originalSize(), c.originalSize);
        for (int i = 0; i < c.layersRead; ++i)
            EXPECT_EQ(frame.layers().at(i).value(), 100 * (i + 1));
    }
}

TEST(MediaSerializerTest, VideoCodingFormatOutsideTheEnumerationIsUndefined)
{
    ArgList args;
    // 7 matches no VideoCodingFormat value. That alone does not refuse the form: the reader logs
    // one critical message, stores Undefined and still accepts the frame.
    args.appendInt8(7);
    args.appendByteArray(QByteArray("f"));
    args.appendInt32(0);
    args.appendBool(false);
    args.appendInt64(1);
    args.appendInt64(2);
    args.appendInt64(3);
    args.appendSize(QSize(1, 1000));
    args.appendByteArray(QByteArray());
    CalyteVideoFrame frame;
    LogCapture log;
    ASSERT_TRUE(VideoFrameSerializer::fromByteArray(args.data(), &frame));
    EXPECT_FALSE(frame.isNull());
    EXPECT_EQ(frame.videoCodingFormat(), VideoCodingFormat::Undefined);
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"Unexpected intValue: 7"});
}

TEST(MediaSerializerTest, WrongElementTypesAreRefused)
{
    // An audio form is bytes, UInt16, UInt32. The value 1 would fit a UInt16, but the element's
    // type decides, not its value.
    ArgList audioWithInt32;
    audioWithInt32.appendByteArray(QByteArray("a"));
    audioWithInt32.appendInt32(1);
    audioWithInt32.appendUInt32(2);
    CalyteAudioFrame audio(QByteArray("keep"), 1, 2);
    EXPECT_FALSE(AudioFrameSerializer::fromByteArray(audioWithInt32.data(), &audio));
    EXPECT_EQ(audio.encodedData(), QByteArray("keep"));

    ArgList audioWithoutTimestamp;
    audioWithoutTimestamp.appendByteArray(QByteArray("a"));
    audioWithoutTimestamp.appendUInt16(1);
    EXPECT_FALSE(AudioFrameSerializer::fromByteArray(audioWithoutTimestamp.data(), &audio));
    EXPECT_EQ(audio.encodedData(), QByteArray("keep"));
}

TEST(MediaSerializerTest, HealthFormOrderAndTrailingFreeDiskSpace)
{
    const QByteArray form = ServerHealthSerializer::toByteArray(sampleServerHealth());
    ArgList args;
    ASSERT_TRUE(ArgList::fromByteArray(form, &args));
    ASSERT_EQ(args.size(), 16);
    // The free disk space (4 in the record) goes last; the values keep the record's others' order.
    const qint64 int64s[] = {1, 2, 3, 5, 6, 7, 8, 9};
    // Index 3 holds 5, not 4, because the record's fourth value has moved to index 15 and the
    // later ones close the gap.
    for (int i = 0; i < 8; ++i) {
        qint64 value = 0;
        EXPECT_TRUE(args.getInt64(i, &value));
        EXPECT_EQ(value, int64s[i]) << i;
    }
    qint64 freeDisk = 0;
    EXPECT_TRUE(args.getInt64(15, &freeDisk));
    EXPECT_EQ(freeDisk, 4);

    CalyteServerHealth health;
    ASSERT_TRUE(ServerHealthSerializer::fromByteArray(form, &health));
    EXPECT_EQ(health.freeDiskSpaceInBytes(), 4);
    EXPECT_EQ(health.diskSpaceUsedByDatabaseInBytes(), 5);
    EXPECT_EQ(health.cpuUsageByMainThreadInPercents(), 12.125);
    EXPECT_EQ(health.udpDataOutputInBytesPerSecond(), 16);

    // Fifteen elements: a sender from before the free disk space.
    ArgList fifteen = args;
    fifteen.removeLast();
    ASSERT_TRUE(ServerHealthSerializer::fromByteArray(fifteen.data(), &health));
    // health still held 4 from the read above, so -1 shows that the reader sets the field when the
    // element is absent. 0 would be ambiguous, since it can also be read from a form, as below.
    EXPECT_EQ(health.freeDiskSpaceInBytes(), -1);
    EXPECT_EQ(health.udpDataOutputInBytesPerSecond(), 16);

    ArgList int32Last = fifteen;
    // An element that is present must have the right type. An Int32 is refused, not treated as
    // absent, although 4 would fit.
    int32Last.appendInt32(4);
    EXPECT_FALSE(ServerHealthSerializer::fromByteArray(int32Last.data(), &health));
    EXPECT_EQ(health.freeDiskSpaceInBytes(), -1);

    ArgList fourteen = fifteen;
    // Only the sixteenth element is optional, so fifteen is the lower limit.
    fourteen.removeLast();
    EXPECT_FALSE(ServerHealthSerializer::fromByteArray(fourteen.data(), &health));

    // No null form: sixteen zeros that read back as a record that is not null.
    const QByteArray nullForm = ServerHealthSerializer::toByteArray(CalyteServerHealth());
    // Each element takes one byte more than its value: eight Int64 and three floating-point values
    // at 9, four 4-byte values at 5, and the trailing Int64 at 9. That is 72 + 27 + 20 + 9 = 128.
    EXPECT_EQ(nullForm.size(), 8 * 9 + 3 * 9 + 4 * 5 + 9);
    CalyteServerHealth zeros;
    ASSERT_TRUE(ServerHealthSerializer::fromByteArray(nullForm, &zeros));
    EXPECT_FALSE(zeros.isNull());
    EXPECT_EQ(zeros.serverUptimeInMillis(), 0);
    EXPECT_EQ(zeros.freeDiskSpaceInBytes(), 0);
    EXPECT_EQ(zeros.totalCpuUsageInPercents(), 0.0);
    EXPECT_EQ(toHex(ServerHealthSerializer::toByteArray(zeros)), toHex(nullForm));
}
