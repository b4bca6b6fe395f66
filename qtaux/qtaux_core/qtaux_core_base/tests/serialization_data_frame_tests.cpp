/*
 * Checks the framing of payloads in a byte stream: an eight-byte signature, a 32-bit length, a
 * 32-bit checksum, then the payload. DataFrame::readFrom works on a buffer owned by the caller,
 * removing what it has used or given up and leaving what may still become a frame. It returns at
 * most one frame per call, and a null frame when it has none to give. The tests compare the
 * result, the bytes left over and the critical log lines, for whole, split, damaged and oversized
 * input.
 */
#include "DataFrame.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using test_support::hex;
using test_support::toHex;

namespace {

constexpr int kMax = 8388608;
const char* const kAbcFrame = "58 50 44 45 56 44 46 3A 03 00 00 00 62 78 01 00 61 62 63";

// The log text is compared exactly, so the double spaces around the signature and the index are
// part of what is expected.
QString foundAt(int index)
{
    return QStringLiteral("Data frame signature  XPDEVDF:  found at index %1  while expected at "
                          "zero index. All previous data will be ignored.")
        .arg(index);
}

QByteArray frame(const QByteArray& payload)
{
    return DataFrame(payload).toByteArray();
}

}  // namespace

TEST(SerializationDataFrameTest, FrameBytesAndChecksums)
{
    // Each step multiplies the sum by 31 and adds the next byte: 97, then 97 * 31 + 98 = 3105,
    // then 3105 * 31 + 99 = 96354. Bytes count as signed, so FF adds -1.
    EXPECT_EQ(DataFrame::checksum("abc"), 96354);
    EXPECT_EQ(DataFrame::checksum(hex("FF")), -1);
    EXPECT_EQ(DataFrame::checksum(QByteArray()), 0);
    // 31 * h overflows after a few bytes: the sum wraps as 32-bit two's complement.
    EXPECT_EQ(DataFrame::checksum(QByteArray(16, char(0x7F))), -283943168);
    EXPECT_EQ(toHex(frame("abc")), toHex(hex(kAbcFrame)));
    EXPECT_EQ(toHex(frame(hex("FF"))), toHex(hex("58 50 44 45 56 44 46 3A 01 00 00 00 FF FF FF FF FF")));
    EXPECT_EQ(toHex(frame(QByteArray())), toHex(hex("58 50 44 45 56 44 46 3A 00 00 00 00 00 00 00 00")));
    // A null frame differs from a frame with an empty payload. Read loops depend on this, as an
    // empty frame must not look like the end of the input.
    EXPECT_TRUE(DataFrame().isNull());
    EXPECT_FALSE(DataFrame(QByteArray()).isNull());
}

// One readFrom call per case: what it returns, what stays in the buffer, what it logs.
TEST(SerializationDataFrameTest, ReadFromTakesOneFrameOrResynchronises)
{
    const QByteArray abc = hex(kAbcFrame);
    const QByteArray badLength = hex("58 50 44 45 56 44 46 3A FF FF FF FF 00 00 00 00");
    QByteArray wrongChecksum = abc;
    // The checksum starts at offset 12, after 8 bytes of signature and 4 of length. Its fourth
    // byte is already 0, so changing three bytes turns 96354 into 17.
    wrongChecksum[12] = 17;
    wrongChecksum[13] = 0;
    wrongChecksum[14] = 0;
    // The length bytes 01 00 80 00 are 0x00800001 = 8388609, one above kMax.
    const QByteArray tooLong = hex("58 50 44 45 56 44 46 3A 01 00 80 00 00 00 00 00");
    const struct
    {
        const char* name;
        QByteArray buffer;
        int maxDataLength;
        const char* payload;  // null: a null frame is expected
        QByteArray remaining;
        QStringList log;
    } cases[] = {
        {"empty buffer", {}, kMax, nullptr, {}, {}},
        {"one frame", abc, kMax, "abc", {}, {}},
        {"garbage before the frame", hex("01 02 03 04 05") + abc, kMax, "abc", {}, {foundAt(5)}},
        {"first 10 bytes", abc.left(10), kMax, nullptr, abc.left(10), {}},
        {"payload incomplete", abc.left(18), kMax, nullptr, abc.left(18), {}},
        {"no signature", hex("01 02 03"), kMax, nullptr, hex("01 02 03"), {}},
        {"partial signature kept", hex("01 58 50 44"), kMax, nullptr, hex("01 58 50 44"), {}},
        {"garbage before a partial header", hex("AA") + abc.left(12), kMax, nullptr, abc.left(12), {foundAt(1)}},
        {"two frames", abc + frame("de"), kMax, "abc", frame("de"), {}},
        {"empty payload", frame(QByteArray()), kMax, "", {}, {}},
        {"negative length drops the signature only",
         badLength + abc, kMax, "abc", {},
         {QStringLiteral("Invalid dataLength:  -1 (dropped in all: 16 bytes, 1 invalid headers)")}},
        {"negative length with nothing behind", badLength, kMax, nullptr, badLength.mid(9),
         {QStringLiteral("Invalid dataLength:  -1")}},
        {"length above the maximum", tooLong + abc, kMax, "abc", {},
         {QStringLiteral("Invalid dataLength:  8388609 (dropped in all: 16 bytes, 1 invalid headers)")}},
        {"the caller's maximum holds after a bad header", badLength + abc, 2, nullptr,
         abc.mid(12), {QStringLiteral("Invalid dataLength:  -1 (dropped in all: 28 bytes, 2 invalid headers)")}},
        {"wrong checksum drops the frame", wrongChecksum + abc, kMax, nullptr, abc,
         {QStringLiteral("Wrong checksum:  96354 , while 17 expected")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray buffer = c.buffer;
        test_support::LogCapture log;
        // A null result does not mean that the buffer holds no complete frame. In the wrong
        // checksum case a valid frame stays behind and needs another call, whereas bad lengths are
        // passed over within one call. With a maximum of 2, the 16-byte bad header goes, then the
        // 8-byte signature of the next frame, then 4 of the 11 bytes behind it, which gives 28 and
        // leaves 7.
        const DataFrame result = DataFrame::readFrom(&buffer, c.maxDataLength);
        EXPECT_EQ(result.isNull(), c.payload == nullptr);
        if (c.payload != nullptr)
            EXPECT_EQ(result.data(), QByteArray(c.payload));
        else
            EXPECT_TRUE(result.data().isEmpty());
        EXPECT_EQ(toHex(buffer), toHex(c.remaining));
        EXPECT_EQ(log.messages(QtCriticalMsg), c.log);
    }
}

TEST(SerializationDataFrameTest, FramesSplitAcrossReadsComeOutWithTheirLastByte)
{
    const QByteArray first = frame("abc");
    const QByteArray second = frame(QByteArray());
    // The three garbage bytes are gone before the signature is complete. From the 8th byte of the
    // stream on, the buffer holds 8 bytes without a signature and loses one per read, so the
    // signature stands at index 0 when its last byte arrives as the 11th.
    const QByteArray stream = hex("11 22 33") + first + second;
    test_support::LogCapture log;
    QByteArray buffer;
    QList<qsizetype> deliveredAt;
    QList<QByteArray> payloads;
    for (qsizetype i = 0; i < stream.size(); ++i) {
        buffer.append(stream.at(i));
        // The loop has to test isNull and not the payload size, because the second frame is empty.
        // The frames take 19 and 16 bytes, so delivery is expected after bytes 22 and 38.
        for (DataFrame f = DataFrame::readFrom(&buffer, kMax); !f.isNull();
             f = DataFrame::readFrom(&buffer, kMax)) {
            deliveredAt.append(i + 1);
            payloads.append(f.data());
        }
    }
    EXPECT_EQ(deliveredAt, (QList<qsizetype>{3 + first.size(), stream.size()}));
    EXPECT_EQ(payloads, (QList<QByteArray>{"abc", QByteArray()}));
    EXPECT_TRUE(buffer.isEmpty());
    // Garbage trickled in below the logged size goes silently, a byte per read.
    EXPECT_EQ(log.count(), 0);
}

TEST(SerializationDataFrameTest, LargestPayloadIsAcceptedAndOneMoreIsNot)
{
    const QByteArray largest = frame(QByteArray(kMax, 'x'));
    QByteArray buffer = largest;
    const DataFrame f = DataFrame::readFrom(&buffer, kMax);
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(f.data().size(), kMax);
    EXPECT_TRUE(buffer.isEmpty());

    test_support::LogCapture log;
    // The whole frame has 16 + 8388609 = 8388625 bytes. All but the last 7 are dropped, which
    // gives the 8388618 in the log.
    buffer = frame(QByteArray(kMax + 1, 'x'));
    EXPECT_TRUE(DataFrame::readFrom(&buffer, kMax).isNull());
    // Behind the dropped signature lie 8 MiB with no signature: they go too, but for 7 bytes.
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{QStringLiteral("Invalid dataLength:  8388609 (dropped in all: 8388618 bytes, 1 "
                                         "invalid headers)")});
    EXPECT_EQ(buffer, QByteArray(7, 'x'));
}

// Bytes without a signature go at once, but for the last seven, which may begin a signature
// split across reads: the buffer cannot grow, and no byte is searched twice.
TEST(SerializationDataFrameTest, BytesWithoutSignatureAreDroppedAtOnce)
{
    const QByteArray abc = hex(kAbcFrame);
    QByteArray buffer(65536, 'A');
    test_support::LogCapture log;
    EXPECT_TRUE(DataFrame::readFrom(&buffer, kMax).isNull());
    EXPECT_EQ(buffer, QByteArray(7, 'A'));
    // The 7 kept bytes and these 6 make 13, of which 6 are dropped without a log line. One 'A'
    // remains in front, so the completed signature is found at index 1.
    buffer.append(abc.left(6));
    EXPECT_TRUE(DataFrame::readFrom(&buffer, kMax).isNull());
    EXPECT_EQ(toHex(buffer), toHex(hex("41") + abc.left(6)));
    buffer.append(abc.mid(6));
    EXPECT_EQ(DataFrame::readFrom(&buffer, kMax).data(), QByteArray("abc"));
    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{QStringLiteral("No data frame signature in 65536 bytes. All but the last 7 "
                                          "bytes will be ignored."),
                           foundAt(1)}));

    // Below the logged size a drop is silent.
    log.clear();
    // The limit applies to the bytes dropped, while the message gives the bytes searched. This
    // first read drops exactly the limit and is silent. The second starts with the 7 kept bytes,
    // searches 264 and drops 257, one more than the limit of 256, so it logs.
    buffer = QByteArray(DataFrame::LoggedBytesWithoutSignature + 7, 'B');
    EXPECT_TRUE(DataFrame::readFrom(&buffer, kMax).isNull());
    buffer.append(QByteArray(DataFrame::LoggedBytesWithoutSignature + 1, 'C'));
    EXPECT_TRUE(DataFrame::readFrom(&buffer, kMax).isNull());
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{QStringLiteral("No data frame signature in 264 bytes. All but the last 7 bytes "
                                         "will be ignored.")});
}

// One megabyte of garbage fed a byte per read: what each call can search is what the buffer
// holds, so the sum of the buffer sizes bounds the scanning; a frame behind it still comes out.
TEST(SerializationDataFrameTest, OneByteFeedScansEachByteABoundedNumberOfTimes)
{
    constexpr int kBytes = 1 << 20;
    QByteArray stream(kBytes, Qt::Uninitialized);
    // Lowercase letters can never match part of the uppercase signature, so no garbage byte is
    // held back as a possible start.
    for (int i = 0; i < kBytes; ++i)
        stream[i] = char('a' + i % 26);
    stream += frame("abc");
    test_support::LogCapture log;
    QByteArray buffer;
    qint64 searched = 0;
    QList<QByteArray> payloads;
    for (const char byte : stream) {
        buffer.append(byte);
        searched += buffer.size();
        const DataFrame f = DataFrame::readFrom(&buffer, kMax);
        if (!f.isNull())
            payloads.append(f.data());
    }
    // While garbage arrives, the buffer holds at most 8 bytes per call: 7 kept and 1 new. It grows
    // to 19 only for the final frame, and the one extra byte per call in the bound covers that.
    EXPECT_LE(searched, qint64(stream.size()) * (DataFrame::SignatureSize + 1));
    EXPECT_EQ(payloads, QList<QByteArray>{"abc"});
    EXPECT_EQ(log.count(), 0);
}

// A megabyte of headers with a bad length, read at once: one line that counts them.
TEST(SerializationDataFrameTest, ManyBadHeadersInOneCallLogOneLine)
{
    // The buffer has 65536 * 16 = 1048576 bytes, and 7 of them stay, hence 1048569 in the log. A
    // log line per header would let bad input flood the log.
    QByteArray buffer = hex("58 50 44 45 56 44 46 3A FF FF FF FF 00 00 00 00").repeated(65536);
    test_support::LogCapture log;
    EXPECT_TRUE(DataFrame::readFrom(&buffer, kMax).isNull());
    EXPECT_EQ(buffer.size(), 7);
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{QStringLiteral("Invalid dataLength:  -1 (dropped in all: 1048569 bytes, 65536 "
                                         "invalid headers)")});
}

// The size is 0x80000000 = 2147483648, one more than a signed 32-bit length can hold. The result
// is empty bytes and a log line, not a frame with a wrapped length. The array needs a 64-bit
// qsizetype.
TEST(SerializationDataFrameTest, PayloadTooLargeForTheLengthFieldIsNotFramed)
{
    // Never touched, so it costs address space only.
    const QByteArray huge(qsizetype(0x80000000LL), Qt::Uninitialized);
    test_support::LogCapture log;
    EXPECT_TRUE(DataFrame(huge).toByteArray().isEmpty());
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{QStringLiteral("Cannot frame a payload of 2147483648 bytes")});
}
