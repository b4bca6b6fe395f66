/*
 * Checks the voice messages of the client-server protocol: audio frames sent and received in an
 * older and an Opus form, and the VoIP device token request with its response. Two sample frames
 * feed most tests, which send them through message round trips, compare argument lists with
 * hand-built bodies and compare log texts. Body cases give a name, a hand-built body, whether
 * reading it must fail, an optional check on the resulting message, and the log lines expected.
 * The tests share no mutable state, so their order does not matter.
 */
#include "AudioFrameSerializer.h"
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using client_server_protocol_impl::AudioFrameSerializer;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// The timestamp 1700000000000 does not fit in 32 bits, so a narrowed field would show up in the
// round trip and in the texts.
OldCalyteAudioFrame oldFrame()
{
    return OldCalyteAudioFrame(QByteArray(20, '\x55'), 17, 1700000000000);
}

// Both numbers sit high in their ranges: 65535 is the largest 16-bit unsigned value, and
// 4000000000 is above the signed 32-bit maximum of 2147483647, so a signed or narrower field would
// change them.
CalyteAudioFrame opusFrame()
{
    return CalyteAudioFrame(QByteArray(30, '\x66'), 65535, 4000000000U);
}

}  // namespace

TEST(VoiceMessagesTest, SamplesRoundTrip)
{
    // Negative ids are among the samples, room -1 and ssrc -7, so sign handling is covered too.
    // The response carries a default ResponseError; one with a text is covered by the Texts test.
    message_test::expectRoundTrips(TransmitAudioFrameCommand(oldFrame()), AudioFrameEvent(42, 3, oldFrame()),
                                   TransmitOpusFrameCommand(-1, opusFrame()), TransmitOpusFrameCommand(5, opusFrame()),
                                   OpusFrameEvent(42, -7, opusFrame()),
                                   SetVoIPDeviceTokenRequest(1, QStringLiteral("0123abcd")),
                                   SetVoIPDeviceTokenResponse(2, ResponseError()));
}

// The frames travel in the serializer's forms; however large, the messages go out uncompressed.
TEST(VoiceMessagesTest, FramesTravelInTheSerializerFormsUncompressed)
{
    // Comparing with a hand-built body pins the item order and widths, which a round trip alone
    // cannot do: a mistake made alike in writing and reading would cancel out there.
    EXPECT_EQ(TransmitOpusFrameCommand(-1, opusFrame()).toArgs().data(),
              ArgList(Body().int64(-1).bytes(AudioFrameSerializer::toByteArray(opusFrame()))).data());
    EXPECT_EQ(AudioFrameEvent(42, 3, oldFrame()).toArgs().data(),
              ArgList(Body().int64(42).int32(3).bytes(AudioFrameSerializer::toByteArray(oldFrame()))).data());
    // 65536 equal bytes would shrink greatly under compression, so a message that did compress its
    // body could not pass the comparison below.
    const QByteArray big(64 * 1024, '\0');
    const std::vector<std::shared_ptr<NetworkMessage>> messages{
        std::make_shared<TransmitAudioFrameCommand>(OldCalyteAudioFrame(big, 1, 2)),
        std::make_shared<AudioFrameEvent>(42, 3, OldCalyteAudioFrame(big, 1, 2)),
        std::make_shared<TransmitOpusFrameCommand>(5, CalyteAudioFrame(big, 1, 2)),
        std::make_shared<OpusFrameEvent>(42, 3, CalyteAudioFrame(big, 1, 2)),
    };
    for (const auto& message : messages) {
        // Names the message in a failure report, since the loop runs one assertion for four
        // message types.
        SCOPED_TRACE(message->toString().toStdString());
        EXPECT_EQ(message->toByteArray(true), message->toByteArray(false));
    }
}

// An empty frame item is the null frame, not a failure.
TEST(VoiceMessagesTest, EmptyFrameItemsReadAsNullFrames)
{
    message_test::expectBodyCases<TransmitAudioFrameCommand>({
        {"empty", Body().bytes(QByteArray()), false,
         [](const TransmitAudioFrameCommand& m) { EXPECT_TRUE(m.audioFrame().isNull()); }, {}},
    });
    message_test::expectBodyCases<AudioFrameEvent>({
        {"empty", Body().int64(42).int32(3).bytes(QByteArray()), false,
         [](const AudioFrameEvent& m) { EXPECT_TRUE(m.audioFrame().isNull()); }, {}},
    });
    // The room id in front of the empty frame must still be read, so a null frame does not turn
    // the whole message into a null one.
    message_test::expectBodyCases<TransmitOpusFrameCommand>({
        {"empty", Body().int64(5).bytes(QByteArray()), false,
         [](const TransmitOpusFrameCommand& m) {
             EXPECT_EQ(m.roomId(), 5);
             EXPECT_TRUE(m.audioFrame().isNull());
         },
         {}},
    });
    message_test::expectBodyCases<OpusFrameEvent>({
        {"empty", Body().int64(42).int32(3).bytes(QByteArray()), false,
         [](const OpusFrameEvent& m) { EXPECT_TRUE(m.audioFrame().isNull()); }, {}},
    });
}

TEST(VoiceMessagesTest, Bodies)
{
    // One byte short of the 23 that come before the encoded data; the case further down builds
    // just such a header, 1 + 22 bytes, and appends "ab" as the data.
    const QByteArray header22 = AudioFrameSerializer::toByteArray(oldFrame()).left(22);
    QByteArray firstByte2 = AudioFrameSerializer::toByteArray(oldFrame());
    // Only the leading byte differs from a good frame, so the rejection can come from nothing
    // else.
    firstByte2[0] = '\x02';
    // Keeps the ids at 42 and 3, so the frame bytes alone decide whether a case passes.
    const auto oldEvent = [](const QByteArray& frame) { return Body().int64(42).int32(3).bytes(frame); };
    message_test::expectBodyCases<AudioFrameEvent>({
        {"22 frame bytes", oldEvent(header22), true,
         [](const AudioFrameEvent& m) {
             // The ids 42 and 3 were well formed and came before the bad frame, yet they read as
             // 0: a rejected body leaves no partly filled message.
             EXPECT_EQ(m.senderUserId(), 0);
             EXPECT_EQ(m.audioChannelId(), 0);
         },
         {wrongArgs(ArgList(oldEvent(header22)).toString())}},
        {"first byte 2", oldEvent(firstByte2), true, nullptr, {wrongArgs(ArgList(oldEvent(firstByte2)).toString())}},
        {"bytes 1 to 6 are not looked at", oldEvent(QByteArray(1, '\x01') + QByteArray(22, '\x00') + "ab"), false,
         [](const AudioFrameEvent& m) {
             // The header is 0x01 and then 22 zero bytes, so the sequence number reads as 0 and
             // only the two bytes after it become encoded data.
             EXPECT_EQ(m.audioFrame().sequenceNumber(), 0);
             EXPECT_EQ(m.audioFrame().encodedData(), QByteArray("ab"));
         },
         {}},
        {"an Int64 channel", Body().int64(42).int64(3).bytes(QByteArray()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int64:42, Int64:3, ByteArray(0)[]]"))}},
    });
    const QByteArray opusBytes = AudioFrameSerializer::toByteArray(opusFrame());
    // Items after the expected ones are accepted and ignored, while a frame cut by its last five
    // bytes fails the whole body.
    message_test::expectBodyCases<OpusFrameEvent>({
        {"a fourth item", Body().int64(42).int32(-7).bytes(opusBytes).int64(1), false,
         [](const OpusFrameEvent& m) {
             EXPECT_EQ(m.ssrc(), -7);
             EXPECT_EQ(m.audioFrame().rtpSequenceNumber(), 65535);
             EXPECT_EQ(m.audioFrame().rtpTimestamp(), 4000000000U);
         },
         {}},
        {"a frame without its timestamp", Body().int64(42).int32(3).bytes(opusBytes.chopped(5)), true, nullptr,
         {wrongArgs(ArgList(Body().int64(42).int32(3).bytes(opusBytes.chopped(5))).toString())}},
    });
    // In the second case the body holds room 5, but the failed read leaves the default of -1. That
    // equals the valid id for every room, so the room id alone cannot tell a rejected command from
    // a broadcast.
    message_test::expectBodyCases<TransmitOpusFrameCommand>({
        {"room -1 is every room talked into", Body().int64(-1).bytes(opusBytes), false,
         [](const TransmitOpusFrameCommand& m) { EXPECT_EQ(m.roomId(), -1); }, {}},
        {"no frame", Body().int64(5), true, [](const TransmitOpusFrameCommand& m) { EXPECT_EQ(m.roomId(), -1); },
         {wrongArgs(QStringLiteral("ArgList[Int64:5]"))}},
    });
    message_test::expectBodyCases<TransmitAudioFrameCommand>({
        {"a String frame", Body().string(QStringLiteral("x")), true, nullptr, {wrongArgs(QStringLiteral("ArgList[String[x]]"))}},
    });
}

// The token shows by its length only, in the text and in the line of a bad body.
TEST(VoiceMessagesTest, TokenNeverShows)
{
    // Ten characters long, which is the only trace of it that may appear in the texts below.
    const QString token = QStringLiteral("5f2b9c0d7e");
    EXPECT_EQ(SetVoIPDeviceTokenRequest(1, token).toString(), "SetVoIPDeviceTokenRequest[requestId()=1, m_voIPDeviceToken.size()=10]");
    // Each rejected body puts a wrong type or item where the id or token belongs. The expected
    // lines give sizes for all items, such as 8 for an Int64 and 10 for the token, because a
    // misplaced token could sit in any position.
    message_test::expectBodyCases<SetVoIPDeviceTokenRequest>({
        {"token", Body().int32(1).string(token), false,
         [&](const SetVoIPDeviceTokenRequest& m) { EXPECT_EQ(m.voIPDeviceToken(), token); }, {}},
        {"an Int64 request id", Body().int64(1).string(token), true,
         [](const SetVoIPDeviceTokenRequest& m) { EXPECT_TRUE(m.voIPDeviceToken().isEmpty()); },
         {wrongArgs(QStringLiteral("ArgList[Int64.size()=8, String.size()=10]"))}},
        {"the token as bytes", Body().int32(1).bytes(token.toLatin1()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32.size()=4, ByteArray.size()=10]"))}},
        {"no request id: the token first", Body().string(token), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[String.size()=10]"))}},
        {"an item in front of the token", Body().int32(1).int32(2).string(token), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32.size()=4, Int32.size()=4, String.size()=10]"))}},
    });
}

TEST(VoiceMessagesTest, Texts)
{
    // Default-constructed messages print as Null instead of listing their fields. Frames show the
    // size of their encoded data, never the bytes, and an error made from a text alone has code 1.
    message_test::expectTexts({
        {TransmitAudioFrameCommand(oldFrame()).toString(),
         "TransmitAudioFrameCommand[m_audioFrame=QString OldCalyteAudioFrame[m_encodedData.size()=20, m_sequenceNumber=17, "
         "m_timestampUtcMillis=1700000000000]]"},
        {TransmitAudioFrameCommand().toString(), "TransmitAudioFrameCommand[Null]"},
        {AudioFrameEvent(42, 3, oldFrame()).toString(),
         "AudioFrameEvent[m_senderUserId=42, m_audioChannelId=3, m_audioFrame=QString OldCalyteAudioFrame[m_encodedData.size()=20, "
         "m_sequenceNumber=17, m_timestampUtcMillis=1700000000000]]"},
        {TransmitOpusFrameCommand(-1, opusFrame()).toString(),
         "TransmitOpusFrameCommand[m_roomId=-1, m_audioFrame=QString CalyteAudioFrame[m_encodedData.size()=30, "
         "m_rtpSequenceNumber=65535, m_rtpTimestamp=4000000000]]"},
        {OpusFrameEvent(42, -7, opusFrame()).toString(),
         "OpusFrameEvent[m_senderUserId=42, m_ssrc=-7, m_audioFrame=QString CalyteAudioFrame[m_encodedData.size()=30, "
         "m_rtpSequenceNumber=65535, m_rtpTimestamp=4000000000]]"},
        {OpusFrameEvent().toString(), "OpusFrameEvent[Null]"},
        {SetVoIPDeviceTokenRequest().toString(), "SetVoIPDeviceTokenRequest[Null]"},
        {SetVoIPDeviceTokenResponse(2, ResponseError(QStringLiteral("no"))).toString(),
         "SetVoIPDeviceTokenResponse[m_requestId=2, m_error=ResponseError[m_errorCode=1, m_errorText=no]]"},
    });
}

TEST(VoiceMessagesTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    // The expected error response body is the request id as an Int32, here 17, followed by the
    // serialized error as one byte array.
    message_test::expectErrorResponses(
        error, {{NetworkMessageType::SetVoIPDeviceTokenRequest, Body().int32(17).bytes(error.toByteArray())}});
}
