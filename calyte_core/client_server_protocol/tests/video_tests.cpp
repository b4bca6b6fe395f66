/*
 * Pins the wire form and the printed text of the messages that carry camera snapshots, layered
 * video frames and plain video frames. A frame is nested in its message as one byte item written
 * by its own serializer, so the tests build frame bytes by hand, wrap them in a message body and
 * check what the reader makes of them. The cases cover layer counts that do not match the data,
 * unknown coding formats and cut frames. Others fix that large frames are sent uncompressed and
 * that the transmit responses and refusals carry no error.
 */
#include "MessageRoundTrip.h"
#include "SvcVideoFrameSerializer.h"
#include "VideoFrameSerializer.h"

using namespace client_server_protocol;
using client_server_protocol_impl::SvcVideoFrameSerializer;
using client_server_protocol_impl::VideoFrameSerializer;
using message_test::Body;
using message_test::wrongArgs;

namespace {

SvcVideoFrame twoLayerFrame()
{
    // The layers differ in size, number and data, so a swapped or dropped layer changes the
    // result. The original size equals that of the larger layer.
    return SvcVideoFrame(7, true,
                         {SvcVideoFrameLayer(QSize(320, 180), 1, QByteArray(40, '\x11')),
                          SvcVideoFrameLayer(QSize(1280, 720), 2, QByteArray(90, '\x22'))},
                         QSize(1280, 720));
}

CalyteVideoFrame plainFrame()
{
    // The presentation timestamp 1000, the decompression timestamp 960 and the duration 40 are
    // neighbours of the same type; their different values expose a swap.
    return CalyteVideoFrame(VideoCodingFormat::VP9, QByteArray(50, '\x33'), 0, true, 40, 1000, 960, QSize(1, 1000),
                            QByteArray("\x01\x02", 2));
}

// The layered frame's form with a declared layer count and the layers actually present.
QByteArray svcFrameBytes(qint32 layerCount, int layersPresent)
{
    // Written by hand instead of through the serializer, so that the count can disagree with the
    // layers that follow. The order is sequence number, key frame flag, count, three items per
    // layer, original size.
    ArgList args;
    args.appendInt32(7);
    args.appendBool(false);
    args.appendInt32(layerCount);
    for (int i = 0; i < layersPresent; ++i) {
        args.appendSize(QSize(320, 180));
        args.appendInt32(i);
        args.appendByteArray(QByteArray(3, 'a'));
    }
    // Comes after the layers, so it can only be found if the count is right. With 2 declared and 1
    // present, a reader needs 3 * 2 + 1 = 7 items after the count and finds 4.
    args.appendSize(QSize(640, 360));
    return args.data();
}

QByteArray plainFrameBytesOfFormat(qint8 format)
{
    // Everything but the format is valid, so the outcome of a case depends on that one byte. The
    // item order has to follow the frame serializer's.
    ArgList args;
    args.appendInt8(format);
    args.appendByteArray("abc");
    args.appendInt32(0);
    args.appendBool(false);
    args.appendInt64(40);
    args.appendInt64(1000);
    args.appendInt64(960);
    args.appendSize(QSize(1, 1000));
    args.appendByteArray(QByteArray());
    return args.data();
}

}  // namespace

TEST(VideoMessagesTest, SamplesRoundTrip)
{
    // withFirstLayers(1) sends a frame with one of its two layers, while the original size stays
    // that of the full frame.
    message_test::expectRoundTrips(
        CameraSnapshotBroadcast(42, QByteArray(500, '\x44')), TransmitSvcVideoFrameRequest(1, twoLayerFrame()),
        TransmitSvcVideoFrameResponse(2, 1700000000000), SvcVideoFrameEvent(9, 42, twoLayerFrame().withFirstLayers(1)),
        SvcVideoFrameEventConfirmationCommand(9, 1700000000123), TransmitVideoFrameRequest(3, plainFrame()),
        TransmitVideoFrameResponse(4), VideoFrameEvent(42, plainFrame()));
}

// The frames travel in the serializers' forms; however large, the messages go out uncompressed.
TEST(VideoMessagesTest, FramesTravelInTheSerializersFormsUncompressed)
{
    // 65536 zero bytes shrink greatly under compression, so if a message did compress its body,
    // the byte comparison below could not miss it.
    const SvcVideoFrame bigLayered(1, true, {SvcVideoFrameLayer(QSize(1, 1), 0, QByteArray(64 * 1024, '\0'))}, QSize(1, 1));
    const CalyteVideoFrame bigPlain(VideoCodingFormat::H264, QByteArray(64 * 1024, '\0'), 0, true, 0, 0, 0, QSize(1, 1),
                                    QByteArray());
    // The expected body is put together from the ids and the serializer's own output, which proves
    // that the message adds nothing around the frame bytes.
    EXPECT_EQ(SvcVideoFrameEvent(9, 42, bigLayered).toArgs().data(),
              ArgList(Body().int64(9).int64(42).bytes(SvcVideoFrameSerializer::toByteArray(bigLayered))).data());
    EXPECT_EQ(VideoFrameEvent(42, bigPlain).toArgs().data(),
              ArgList(Body().int64(42).bytes(VideoFrameSerializer::toByteArray(bigPlain))).data());
    const std::vector<std::shared_ptr<NetworkMessage>> messages{
        std::make_shared<CameraSnapshotBroadcast>(42, QByteArray(64 * 1024, '\0')),
        std::make_shared<TransmitSvcVideoFrameRequest>(1, bigLayered),
        std::make_shared<SvcVideoFrameEvent>(9, 42, bigLayered),
        std::make_shared<TransmitVideoFrameRequest>(3, bigPlain),
        std::make_shared<VideoFrameEvent>(42, bigPlain),
    };
    for (const auto& message : messages) {
        SCOPED_TRACE(message->toString().toStdString());
        // The argument must make no difference for these messages, whatever the size of the frame.
        EXPECT_EQ(message->toByteArray(true), message->toByteArray(false));
    }
}

TEST(VideoMessagesTest, LayeredFrameBodies)
{
    const auto withFrame = [](const QByteArray& frame) { return Body().int64(9).int64(42).bytes(frame); };
    const QByteArray tooFewLayers = svcFrameBytes(2, 1);
    // The largest 32-bit count, with no layers behind it. Three items per layer would overflow 32
    // bits, and reserving room for that many would exhaust memory, so the reader has to reject the
    // frame by the items really present.
    const QByteArray hugeCount = svcFrameBytes(0x7FFFFFFF, 0);
    // A count of zero or below means no layers: the original size is still read and the frame is
    // not null. Only the empty byte item stands for the null frame, and the event around it keeps
    // its ids. Too few layers make the whole event null.
    message_test::expectBodyCases<SvcVideoFrameEvent>({
        {"no layers", withFrame(svcFrameBytes(0, 0)), false,
         [](const SvcVideoFrameEvent& m) {
             EXPECT_FALSE(m.svcVideoFrame().isNull());
             EXPECT_TRUE(m.svcVideoFrame().layers().isEmpty());
             EXPECT_EQ(m.svcVideoFrame().originalSize(), QSize(640, 360));
         },
         {}},
        {"a negative count", withFrame(svcFrameBytes(-3, 0)), false,
         [](const SvcVideoFrameEvent& m) {
             EXPECT_TRUE(m.svcVideoFrame().layers().isEmpty());
             EXPECT_EQ(m.svcVideoFrame().originalSize(), QSize(640, 360));
         },
         {}},
        {"an empty frame: the null frame", withFrame(QByteArray()), false,
         [](const SvcVideoFrameEvent& m) {
             EXPECT_EQ(m.senderUserId(), 42);
             EXPECT_TRUE(m.svcVideoFrame().isNull());
         },
         {}},
        {"a layer fewer than declared", withFrame(tooFewLayers), true,
         [](const SvcVideoFrameEvent& m) {
             // The id 9 was readable, but a frame that fails takes the whole event with it, so the
             // id is back at 0.
             EXPECT_EQ(m.svcVideoFrameEventId(), 0);
             EXPECT_TRUE(m.svcVideoFrame().isNull());
         },
         {wrongArgs(ArgList(withFrame(tooFewLayers)).toString())}},
        {"a count of 2^31 - 1 without layers", withFrame(hugeCount), true, nullptr,
         {wrongArgs(ArgList(withFrame(hugeCount)).toString())}},
        {"no frame", Body().int64(9).int64(42), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int64:9, Int64:42]"))}},
    });
    // The expected line is computed from the same body, since the frame bytes are part of it.
    // Bytes that are no list cause this one line and no further one from the frame reader.
    message_test::expectBodyCases<TransmitSvcVideoFrameRequest>({
        {"a count of 2^31 - 1 without layers", Body().int32(1).bytes(hugeCount), true, nullptr,
         {wrongArgs(ArgList(Body().int32(1).bytes(hugeCount)).toString())}},
        {"bytes that are no list", Body().int32(1).bytes("\x07"), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, ByteArray(1)[7]]"))}},
    });
}

TEST(VideoMessagesTest, PlainFrameBodies)
{
    const QString unexpected7 = QStringLiteral("Unexpected intValue: 7");
    // An unknown format is logged and read as Undefined, while the rest of the frame, such as the
    // data "abc", is kept. chopped(5) removes the last five bytes, so the item list is no longer
    // complete and the request becomes null.
    message_test::expectBodyCases<TransmitVideoFrameRequest>({
        {"format 7 reads as Undefined", Body().int32(3).bytes(plainFrameBytesOfFormat(7)), false,
         [](const TransmitVideoFrameRequest& m) {
             EXPECT_EQ(m.videoFrame().videoCodingFormat(), VideoCodingFormat::Undefined);
             EXPECT_EQ(m.videoFrame().encodedData(), QByteArray("abc"));
         },
         {unexpected7}},
        {"an empty frame: the null frame", Body().int32(3).bytes(QByteArray()), false,
         [](const TransmitVideoFrameRequest& m) {
             EXPECT_EQ(m.requestId(), 3);
             EXPECT_TRUE(m.videoFrame().isNull());
         },
         {}},
        {"a frame cut short", Body().int32(3).bytes(plainFrameBytesOfFormat(1).chopped(5)), true, nullptr,
         {wrongArgs(ArgList(Body().int32(3).bytes(plainFrameBytesOfFormat(1).chopped(5))).toString())}},
    });
    message_test::expectBodyCases<VideoFrameEvent>({
        {"format -1 reads as Undefined", Body().int64(42).bytes(plainFrameBytesOfFormat(-1)), false,
         [](const VideoFrameEvent& m) { EXPECT_EQ(m.videoFrame().videoCodingFormat(), VideoCodingFormat::Undefined); },
         {QStringLiteral("Unexpected intValue: -1")}},
    });
}

// The two responses carry no error item: a peer must not find one in second place.
TEST(VideoMessagesTest, ResponsesWithoutErrorItem)
{
    // The clock follows the request id directly, although toString() prints an error for both
    // responses.
    EXPECT_EQ(TransmitSvcVideoFrameResponse(2, 77).toArgs().data(), ArgList(Body().int32(2).int64(77)).data());
    EXPECT_EQ(TransmitVideoFrameResponse(4).toArgs().data(), ArgList(Body().int32(4)).data());
    // An error item in second place stands where the Int64 clock is expected, so the message is
    // null.
    message_test::expectBodyCases<TransmitSvcVideoFrameResponse>({
        {"an error item before the clock", Body().int32(2).bytes(QByteArray()).int64(77), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:2, ByteArray(0)[], Int64:77]"))}},
    });
    // This response reads only its request id, so any item after it is ignored without a log line.
    message_test::expectBodyCases<TransmitVideoFrameResponse>({
        {"a stray item", Body().int32(4).bytes(QByteArray()), false,
         [](const TransmitVideoFrameResponse& m) { EXPECT_EQ(m.requestId(), 4); }, {}},
        {"no request id", Body(), true, nullptr, {wrongArgs(QStringLiteral("ArgList[]"))}},
    });
    message_test::expectBodyCases<CameraSnapshotBroadcast>({
        {"no image", Body().int64(42), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int64:42]"))}},
    });
    message_test::expectBodyCases<SvcVideoFrameEventConfirmationCommand>({
        {"an Int32 clock", Body().int64(9).int32(5), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int64:9, Int32:5]"))}},
    });
}

TEST(VideoMessagesTest, Texts)
{
    // Image and frame contents appear by size only. A default plain frame prints its field
    // defaults, such as stream index -1, where other null values print the word Null.
    message_test::expectTexts({
        {CameraSnapshotBroadcast(42, QByteArray(3, '\x01')).toString(),
         "CameraSnapshotBroadcast[m_userId=42, m_cameraSnapshotImageData.size()=3]"},
        {CameraSnapshotBroadcast().toString(), "CameraSnapshotBroadcast[Null]"},
        {TransmitSvcVideoFrameRequest(1, twoLayerFrame()).toString(),
         "TransmitSvcVideoFrameRequest[requestId()=1, m_svcVideoFrame=QString SvcVideoFrame[m_sequenceNumber=7, m_isKeyFrame=true, "
         "m_layers.size()=2, m_originalSize=QSize[1280x720]]]"},
        {TransmitSvcVideoFrameResponse(2, 77).toString(),
         "TransmitSvcVideoFrameResponse[m_requestId=2, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_serverUtcTimestampInMillis=77]"},
        {SvcVideoFrameEvent().toString(), "SvcVideoFrameEvent[Null]"},
        {SvcVideoFrameEvent(9, 42, twoLayerFrame().withFirstLayers(1)).toString(),
         "SvcVideoFrameEvent[m_svcVideoFrameEventId=9, m_senderUserId=42, m_svcVideoFrame=QString SvcVideoFrame[m_sequenceNumber=7, "
         "m_isKeyFrame=true, m_layers.size()=1, m_originalSize=QSize[1280x720]]]"},
        {SvcVideoFrameEventConfirmationCommand(9, 123).toString(),
         "SvcVideoFrameEventConfirmationCommand[m_svcVideoFrameEventId=9, m_clientUtcTimestampInMillis=123]"},
        {TransmitVideoFrameRequest(3, plainFrame()).toString(),
         "TransmitVideoFrameRequest[requestId()=3, m_videoFrame=QString CalyteVideoFrame[m_videoCodingFormat.name()=VP9, "
         "m_encodedData.size()=50, m_streamIndex=0, m_isKeyFrame=true, m_duration=40, m_presentationTimestamp=1000, "
         "m_decompressionTimestamp=960, m_timestampsTimeBase=QSize[1x1000], m_auxiliaryData.size()=2]]"},
        {TransmitVideoFrameResponse(4).toString(),
         "TransmitVideoFrameResponse[m_requestId=4, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
        {TransmitVideoFrameResponse().toString(), "TransmitVideoFrameResponse[Null]"},
        {VideoFrameEvent(42, CalyteVideoFrame()).toString(),
         "VideoFrameEvent[m_senderUserId=42, m_videoFrame=QString CalyteVideoFrame[m_videoCodingFormat.name()=Undefined, "
         "m_encodedData.size()=0, m_streamIndex=-1, m_isKeyFrame=false, m_duration=0, m_presentationTimestamp=-1, "
         "m_decompressionTimestamp=-1, m_timestampsTimeBase=QSize[-1x-1], m_auxiliaryData.size()=0]]"},
    });
}

// The frame requests have no error response.
TEST(VideoMessagesTest, NoErrorResponses)
{
    for (const auto type : {NetworkMessageType::TransmitSvcVideoFrameRequest, NetworkMessageType::TransmitVideoFrameRequest}) {
        SCOPED_TRACE(NetworkMessageType(type).name().toStdString());
        // Asking for an error response to a frame request gives a null result, so code that
        // refuses one has to expect that there is nothing to send.
        EXPECT_TRUE(message_test::errorResponseTo(type, 17, ResponseError(QStringLiteral("refused"))).isNull());
    }
}
