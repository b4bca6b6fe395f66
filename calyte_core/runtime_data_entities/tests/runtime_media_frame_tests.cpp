/*
 * Checks audio and video frame values: their null state, their text, their copies, and the cutting
 * of a scalable frame to fewer layers. Frames are built directly from small literals, since none
 * of these classes looks inside the encoded bytes. The texts are compared whole, including the
 * return type QString in front of the class name, so a change to the shared signature helper shows
 * up here as well.
 */
#include "CalyteAudioFrame.h"
#include "CalyteVideoFrame.h"
#include "LogCapture.h"
#include "OldCalyteAudioFrame.h"
#include "SvcVideoFrame.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using test_support::LogCapture;

TEST(MediaFrameTest, NullAndFullFramesPrintTheirFields)
{
    // Must exist before the table, because the frames are built and printed while the table is
    // initialized, and the check at the end covers that work.
    LogCapture log;
    const struct
    {
        // Holds the observed result, not the expectation; the expected flag follows from the row's
        // position.
        bool isNull;
        QString text;
        const char* expected;
    } cases[] = {
        {OldCalyteAudioFrame().isNull(), OldCalyteAudioFrame().toString(),
         "QString OldCalyteAudioFrame[m_encodedData.size()=0, m_sequenceNumber=-1, "
         "m_timestampUtcMillis=-1]"},
        {OldCalyteAudioFrame(QByteArray(160, 'a'), 42, 5000).isNull(),
         OldCalyteAudioFrame(QByteArray(160, 'a'), 42, 5000).toString(),
         "QString OldCalyteAudioFrame[m_encodedData.size()=160, m_sequenceNumber=42, "
         "m_timestampUtcMillis=5000]"},
        {CalyteAudioFrame().isNull(), CalyteAudioFrame().toString(),
         "QString CalyteAudioFrame[m_encodedData.size()=0, m_rtpSequenceNumber=0, m_rtpTimestamp=0]"},
        // The largest RTP numbers print unsigned.
        {CalyteAudioFrame("xyz", 65535, 4294967295u).isNull(),
         CalyteAudioFrame("xyz", 65535, 4294967295u).toString(),
         "QString CalyteAudioFrame[m_encodedData.size()=3, m_rtpSequenceNumber=65535, "
         "m_rtpTimestamp=4294967295]"},
        {CalyteVideoFrame().isNull(), CalyteVideoFrame().toString(),
         "QString CalyteVideoFrame[m_videoCodingFormat.name()=Undefined, m_encodedData.size()=0, "
         "m_streamIndex=-1, m_isKeyFrame=false, m_duration=0, m_presentationTimestamp=-1, "
         "m_decompressionTimestamp=-1, m_timestampsTimeBase=QSize[-1x-1], m_auxiliaryData.size()=0]"},
        {CalyteVideoFrame(VideoCodingFormat::VP9, "abcd", 2, true, 33, 9000, 8000, QSize(1, 90000),
                          "xy")
             .isNull(),
         CalyteVideoFrame(VideoCodingFormat::VP9, "abcd", 2, true, 33, 9000, 8000, QSize(1, 90000),
                          "xy")
             .toString(),
         "QString CalyteVideoFrame[m_videoCodingFormat.name()=VP9, m_encodedData.size()=4, "
         "m_streamIndex=2, m_isKeyFrame=true, m_duration=33, m_presentationTimestamp=9000, "
         "m_decompressionTimestamp=8000, m_timestampsTimeBase=QSize[1x90000], m_auxiliaryData.size()=2]"},
        {SvcVideoFrame().isNull(), SvcVideoFrame().toString(),
         "QString SvcVideoFrame[m_sequenceNumber=0, m_isKeyFrame=false, m_layers.size()=0, "
         "m_originalSize=QSize[-1x-1]]"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The expected text serves as the label, since the rows have no names.
        SCOPED_TRACE(cases[i].expected);
        // Defaults come first in each pair of the table.
        EXPECT_EQ(cases[i].isNull, i % 2 == 0);
        // For byte arrays and layers the text shows sizes only, so 160 bytes of audio appear as
        // the number 160.
        EXPECT_EQ(cases[i].text, QString::fromLatin1(cases[i].expected));
    }
    // Printing a default frame must not log, even though its codec is Undefined: that value is in
    // the codec table, so name() finds it.
    EXPECT_EQ(log.count(), 0);
}

TEST(MediaFrameTest, CopiesKeepEveryField)
{
    // The largest 16-bit and 32-bit unsigned numbers, which would turn negative if kept in signed
    // fields of the same width.
    const CalyteAudioFrame audio("xyz", 65535, 4294967295u);
    const CalyteAudioFrame audioCopy = audio;
    EXPECT_EQ(audioCopy.encodedData(), QByteArray("xyz"));
    EXPECT_EQ(audioCopy.rtpSequenceNumber(), 65535);
    EXPECT_EQ(audioCopy.rtpTimestamp(), 4294967295u);

    // Distinct values reveal swapped fields. The timestamps of plus and minus 2^40 don't fit 32
    // bits, and the negative duration shows that the frame keeps what it is given without
    // correcting it.
    const CalyteVideoFrame video(VideoCodingFormat::AV1, "abcd", 7, true, -5, 1LL << 40,
                                 -(1LL << 40), QSize(1001, 30000), "aux");
    const CalyteVideoFrame videoCopy = video;
    EXPECT_FALSE(videoCopy.isNull());
    // The expected side is wrapped in the class so that two VideoCodingFormat objects are compared
    // through its own operator==.
    EXPECT_EQ(videoCopy.videoCodingFormat(), VideoCodingFormat(VideoCodingFormat::AV1));
    EXPECT_EQ(videoCopy.encodedData(), QByteArray("abcd"));
    EXPECT_EQ(videoCopy.streamIndex(), 7);
    EXPECT_TRUE(videoCopy.isKeyFrame());
    EXPECT_EQ(videoCopy.duration(), -5);
    EXPECT_EQ(videoCopy.presentationTimestamp(), 1LL << 40);
    EXPECT_EQ(videoCopy.decompressionTimestamp(), -(1LL << 40));
    EXPECT_EQ(videoCopy.timestampsTimeBase(), QSize(1001, 30000));
    EXPECT_EQ(videoCopy.auxiliaryData(), QByteArray("aux"));
}

// Cutting must change the layer list alone, and only in the returned copy.
TEST(MediaFrameTest, SvcFrameCutToItsFirstLayers)
{
    // Each layer has its own size, number and bytes, so a wrong or reordered layer can't pass for
    // another. The -7 shows that the sender's integer may be negative.
    const QList<SvcVideoFrameLayer> layers = {
        SvcVideoFrameLayer(QSize(320, 180), 0, "base"),
        SvcVideoFrameLayer(QSize(640, 360), 1, "mid"),
        SvcVideoFrameLayer(QSize(1280, 720), -7, "top"),
    };
    const SvcVideoFrame frame(99, true, layers, QSize(1280, 720));
    EXPECT_EQ(frame.toString(), "QString SvcVideoFrame[m_sequenceNumber=99, m_isKeyFrame=true, "
                                "m_layers.size()=3, m_originalSize=QSize[1280x720]]");
    // Requests beyond either end are included: 10 keeps all three layers, while 0 and -1 keep
    // none.
    const struct
    {
        qsizetype requested;
        qsizetype expected;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {10, 3}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        const SvcVideoFrame cut = frame.withFirstLayers(c.requested);
        // Even a frame cut to no layers is not null, because the flag is copied and not worked out
        // from the layer count.
        EXPECT_FALSE(cut.isNull());
        EXPECT_EQ(cut.sequenceNumber(), 99);
        EXPECT_TRUE(cut.isKeyFrame());
        // The original size stays at 1280x720 although the largest layer left may be only 320x180.
        EXPECT_EQ(cut.originalSize(), QSize(1280, 720));
        // List equality uses the layers' own operator==, so size, number and bytes must all match,
        // in order.
        EXPECT_EQ(cut.layers(), layers.first(c.expected));
    }
    // After all the cuts the source frame still has its third layer.
    EXPECT_EQ(frame.layers().at(2).value(), -7);
    // Asking a null frame for layers neither fails nor makes it a real frame.
    EXPECT_TRUE(SvcVideoFrame().withFirstLayers(2).isNull());
}
