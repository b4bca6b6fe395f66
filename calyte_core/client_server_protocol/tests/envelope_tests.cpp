/*
 * Tests the outer envelope of a message: a two-byte type, optionally preceded by a compression
 * marker, followed by the packed item list. Known byte sequences are decoded and written, first
 * the refused ones with their exact log lines, then the accepted ones. Further tests set the rule
 * for when a body is compressed and the bound on its inflated size, and compare the bounded
 * inflate with Qt's. The last two feed random mutations and oversized bodies to the decoder and
 * watch for crashes, long log lines and memory use.
 */
#include "ArgsDataCompression.h"
#include "DataSyncRequiredEvent.h"
#include "HeapPeak.h"
#include "LogCapture.h"
#include "NetworkMessage.h"
#include "ServerErrorEvent.h"
#include "TestUtil.h"
#include "TypingStateBroadcast.h"
#include "UdpCryptKeyChangedEvent.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace client_server_protocol;
using client_server_protocol_impl::ArgsDataCompression;
using test_support::hex;
using test_support::LogCapture;
using test_support::toHex;

namespace {

// A message of any type with a body of one ByteArray element of the given length: 5 + length
// bytes of body.
class RawMessage : public NetworkMessage
{
public:
    RawMessage(NetworkMessageType type, int length)
        : NetworkMessage(type, false)
    {
        // The item adds five bytes to its content, a tag and a four-byte length, and the size
        // cases below rely on that sum.
        m_args.appendByteArray(QByteArray(length, 'a'));
    }
    ArgList toArgs() const override { return m_args; }
    QString toString() const override { return QString(); }

private:
    ArgList m_args;
};

// The factory returns a raw pointer that the caller owns, or null for a refused envelope; wrapping
// it at once frees the message on each path out of a test.
std::unique_ptr<NetworkMessage> decode(const QByteArray& bytes)
{
    return std::unique_ptr<NetworkMessage>(NetworkMessage::createFromByteArray(bytes));
}

// Builds a compressed envelope by hand, whatever the type or body size, so that tests can also
// produce ones the writer would not. The marker 00 7F comes first, then the type with its low byte
// first (70 becomes 46 00), then the output of qCompress, which begins with the body size as four
// big-endian bytes.
QByteArray compressedEnvelope(quint16 type, const QByteArray& body)
{
    QByteArray bytes = hex("00 7F");
    bytes.append(char(type & 0xFF)).append(char(type >> 8));
    return bytes + qCompress(body);
}

// One item: the tag 1A, the length 3 in little-endian order and the three bytes of "abc".
QByteArray abcBody()
{
    return hex("1A 03 00 00 00 61 62 63");
}

}  // namespace

// Each envelope must give null and exactly the listed critical lines, in that order. Checks run
// from the outside in, and the lines show how far an envelope got: type bytes, marker, item list,
// then the message's own items.
TEST(EnvelopeTest, RefusedEnvelopesAreLoggedAndGiveNull)
{
    struct Case
    {
        QByteArray bytes;
        QStringList criticalLines;
    };
    const QString tooShort = QStringLiteral("Cannot read quint16 from serializedNetworkMessage");
    const QString doubleMarker = QStringLiteral("NetworkMessageWithCompressedArgsDataMark is unexpected");
    const QString wrongEmpty = QStringLiteral("Wrong args: \"ArgList[]\"");
    const QString cannotCreateError = QStringLiteral("Cannot create ServerErrorEvent from QByteArray");
    // Type 0 logs one line, while an unlisted number logs two. 01 7F is 0x7F01 = 32513, one above
    // the marker 0x7F00, and is treated as an ordinary unlisted type. A second marker is refused
    // even with a valid body behind it. An item list must fit its bytes exactly: one byte left
    // over, or a stated length of 4 with three bytes present, is refused before the message sees
    // it.
    const Case cases[] = {
        {QByteArray(), {tooShort}},
        {hex("45"), {tooShort}},
        {hex("00 7F"), {tooShort}},
        {hex("00 7F 45"), {tooShort}},
        {hex("00 00"), {"Unexpected typeValue= 0"}},
        {hex("00 00 1A 00 00 00 00"), {"Unexpected typeValue= 0"}},
        {hex("05 00"), {"Unexpected value: 5", "Unexpected typeValue= 5"}},
        {hex("FF FF"), {"Unexpected value: 65535", "Unexpected typeValue= 65535"}},
        {hex("01 7F"), {"Unexpected value: 32513", "Unexpected typeValue= 32513"}},
        {hex("00 7F 05 00 00 00 00 00"), {"Unexpected value: 5", "Unexpected typeValue= 5"}},
        {hex("00 7F 00 7F"), {doubleMarker}},
        {hex("00 7F 00 7F 00 00 00 00"), {doubleMarker}},
        {compressedEnvelope(0x7F00, abcBody()), {doubleMarker}},
        {hex("46 00 1A 03 00 00 00 61 62 63 00"), {"Cannot create args"}},
        {hex("46 00 1A 04 00 00 00 61 62 63"), {"Cannot create args"}},
        {hex("46 00"), {wrongEmpty, cannotCreateError}},
        {hex("00 7F 46 00 00 00 00 00"), {wrongEmpty, cannotCreateError}},
        // A damaged compressed body counts as empty.
        {hex("00 7F 46 00 01 02"), {wrongEmpty, cannotCreateError}},
        {hex("46 00 06 01 00 00 00"), {"Wrong args: \"ArgList[Int32:1]\"", cannotCreateError}},
        {hex("34 00 08 01 00 00 00 00 00 00 00"),
         {"Wrong args: \"ArgList[Int64:1]\"", "Cannot create TypingStateBroadcast from QByteArray"}},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the lines of one envelope out of the next comparison.
        LogCapture log;
        EXPECT_EQ(decode(c.bytes), nullptr) << toHex(c.bytes).toStdString();
        EXPECT_EQ(log.messages(QtCriticalMsg), c.criticalLines) << toHex(c.bytes).toStdString();
    }
}

TEST(EnvelopeTest, DecodesPlainAndCompressedEnvelopes)
{
    struct Case
    {
        QByteArray bytes;
        int type;
        QString explanation;  // for ServerErrorEvent
        bool warns;
    };
    // Type 45 00 is 69, whose message needs no items. A damaged compressed body, which counts as
    // empty, is therefore only a warning here, while the same damage under type 46 00 leads to
    // refusal for want of the explanation.
    const Case cases[] = {
        {hex("45 00"), 69, QString(), false},
        {hex("46 00 1A 03 00 00 00 61 62 63"), 70, QStringLiteral("abc"), false},
        {hex("00 7F 45 00 00 00 00 00"), 69, QString(), false},
        {hex("00 7F 45 00 01 02"), 69, QString(), true},
        {hex("00 7F 45 00 00 00 00 05 78 9C 00"), 69, QString(), true},
        // Short bodies and any type are accepted compressed.
        {compressedEnvelope(70, abcBody()), 70, QStringLiteral("abc"), false},
        {compressedEnvelope(69, QByteArray()), 69, QString(), false},
        // Extra elements are no reason to refuse.
        {hex("45 00 06 01 00 00 00"), 69, QString(), false},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const std::unique_ptr<NetworkMessage> message = decode(c.bytes);
        // Has to end the test on null, because the message is dereferenced right below.
        ASSERT_NE(message, nullptr) << toHex(c.bytes).toStdString();
        EXPECT_FALSE(message->isNull());
        EXPECT_EQ(message->type().value(), c.type);
        if (c.type == 70) {
            const auto* event = dynamic_cast<const ServerErrorEvent*>(message.get());
            ASSERT_NE(event, nullptr);
            EXPECT_EQ(event->explanation(), c.explanation);
        } else {
            EXPECT_NE(dynamic_cast<const DataSyncRequiredEvent*>(message.get()), nullptr);
        }
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList());
        // Checks just whether a warning was logged, so its wording may change without breaking
        // this test.
        EXPECT_EQ(!log.messages(QtWarningMsg).isEmpty(), c.warns) << toHex(c.bytes).toStdString();
    }
}

TEST(EnvelopeTest, WritesTheExampleEnvelopes)
{
    // The argument permits compression but does not force it: these bodies are too short, so the
    // envelopes stay plain.
    EXPECT_EQ(toHex(DataSyncRequiredEvent(false).toByteArray(true)), "45 00");
    EXPECT_EQ(toHex(ServerErrorEvent(QStringLiteral("abc")).toByteArray(true)), "46 00 1A 03 00 00 00 61 62 63");
    // Eleven characters are four bytes in hex, two digits each and three spaces: the type 34 00,
    // the tag of the first item and the low byte of its value 1.
    EXPECT_EQ(toHex(TypingStateBroadcast(1, 2, true, -1, -1).toByteArray(false)).left(11), "34 00 08 01");
}

// Three conditions must hold together for compression: the caller permits it, the body is longer
// than 256 bytes, and the type is not one of those left plain.
TEST(EnvelopeTest, CompressesOnlyLongBodiesOfTypesWorthIt)
{
    struct Case
    {
        NetworkMessageType::Value type;
        int length;  // body: 5 + length bytes
        bool accepted;
        bool compressed;
    };
    // The first two rows sit on either side of the limit: 5 + 251 = 256 bytes stay plain, and 5 +
    // 252 = 257 are compressed. For user pictures the response stays plain while the request is
    // compressed, so the decision goes by exact type.
    const Case cases[] = {
        {NetworkMessageType::HandshakeResponse, 251, true, false},  // 256 bytes
        {NetworkMessageType::HandshakeResponse, 252, true, true},   // 257 bytes
        {NetworkMessageType::HandshakeResponse, 5000, false, false},
        {NetworkMessageType::UserPictureResponse, 5000, true, false},
        {NetworkMessageType::OpusFrameEvent, 5000, true, false},
        {NetworkMessageType::UserPictureRequest, 5000, true, true},
        {NetworkMessageType::TransmitSvcVideoFrameResponse, 5000, true, true},
        {NetworkMessageType::Unknown, 5000, true, true},
    };
    for (const Case& c : cases) {
        const RawMessage message(c.type, c.length);
        const QByteArray body = message.toArgs().data();
        const QByteArray envelope = message.toByteArray(c.accepted);
        QByteArray typeBytes(2, '\0');
        // The type is little-endian, unlike the size field checked below, which qCompress writes
        // in big-endian order.
        qToLittleEndian<quint16>(quint16(c.type), typeBytes.data());
        if (c.compressed) {
            EXPECT_EQ(envelope.left(4), hex("00 7F") + typeBytes) << c.type;
            EXPECT_EQ(qFromBigEndian<quint32>(envelope.constData() + 4), quint32(body.size()));
            // These are the two zlib header bytes for the default compression level, so a change
            // of level would show here.
            EXPECT_EQ(toHex(envelope.mid(8, 2)), "78 9C");
            EXPECT_EQ(envelope.mid(4), qCompress(body));
        } else {
            EXPECT_EQ(envelope, typeBytes + body) << c.type;
        }
    }
}

TEST(EnvelopeTest, CompressedEnvelopeDecodesToTheSameMessage)
{
    // The 3000 equal characters put the body well past the limit and shrink to almost nothing,
    // which the size check below relies on.
    const ServerErrorEvent event(QString(3000, QLatin1Char('x')));
    const QByteArray envelope = event.toByteArray(true);
    ASSERT_EQ(envelope.left(4), hex("00 7F 46 00"));
    EXPECT_LT(envelope.size(), 200);
    const std::unique_ptr<NetworkMessage> decoded = decode(envelope);
    ASSERT_NE(decoded, nullptr);
    // The static cast relies on the type bytes 46 00 checked above, which belong to
    // ServerErrorEvent.
    EXPECT_EQ(static_cast<const ServerErrorEvent&>(*decoded).explanation(), event.explanation());
}

// The bound is tested from three sides: a size field that states too much, a size field that
// states little while the data inflates too far, and a body of exactly the permitted size.
TEST(EnvelopeTest, InflatedSizeIsBounded)
{
    constexpr qint64 kMax = ArgsDataCompression::MaxUncompressedSize;
    // One byte more than the bound of 8388608, so the size field of this array states 8388609.
    QByteArray bomb = qCompress(QByteArray(kMax + 1, '\0'));
    {
        // Stated size over the bound.
        LogCapture log;
        EXPECT_EQ(decode(hex("00 7F 45 00") + bomb), nullptr);
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  QStringList{QStringLiteral("Compressed args data states a size above the limit: 8388609")});
    }
    {
        // Stated size within the bound, actual size over it.
        qToBigEndian<quint32>(16, bomb.data());
        LogCapture log;
        EXPECT_EQ(decode(hex("00 7F 45 00") + bomb), nullptr);
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  QStringList{QStringLiteral("Compressed args data inflates beyond the limit: 8388608")});
    }
    {
        // A body of exactly the bound decodes.
        const ServerErrorEvent event(QString(kMax - 5, QLatin1Char('a')));
        const QByteArray envelope = event.toByteArray(true);
        ASSERT_EQ(qFromBigEndian<quint32>(envelope.constData() + 4), quint32(kMax));
        const std::unique_ptr<NetworkMessage> decoded = decode(envelope);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(static_cast<const ServerErrorEvent&>(*decoded).explanation().size(), kMax - 5);
    }
}

// Compares the bounded inflate with qUncompress on intact and altered input. The cases do not say
// which result to expect; the two functions have to agree, whichever way an input goes.
TEST(EnvelopeTest, BoundedInflateReadsWhatQUncompressReads)
{
    struct Case
    {
        const char* name;
        QByteArray input;
    };
    const QByteArray payload = QByteArray("some body bytes ").repeated(40);
    const QByteArray good = qCompress(payload);
    QByteArray understated = good;
    // The size field is the first four bytes, so changing it leaves the compressed stream intact.
    // The payload is 16 * 40 = 640 bytes, which makes 1 too small and 100000 too large.
    qToBigEndian<quint32>(1, understated.data());
    QByteArray overstated = good;
    qToBigEndian<quint32>(100000, overstated.data());
    QByteArray corrupt = good;
    // Position 20 lies behind the four size bytes and the two header bytes, so the flipped bits
    // hit the compressed data itself.
    corrupt[20] = char(corrupt[20] ^ 0x55);
    const Case cases[] = {
        {"good", good},
        {"understated length", understated},
        {"overstated length", overstated},
        {"trailing bytes", good + "xyz"},
        {"truncated", good.left(good.size() - 6)},
        {"corrupt", corrupt},
        {"no zlib header", hex("00 00 00 05 01 02 03")},
        {"empty", hex("00 00 00 00")},
        {"empty stream", qCompress(QByteArray())},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Starts with known content, so the failure branch can prove that the output is left alone
        // when nothing could be inflated.
        QByteArray bounded("untouched");
        const auto result = ArgsDataCompression::uncompress(c.input, &bounded);
        const QByteArray reference = qUncompress(c.input);
        if (result == ArgsDataCompression::UncompressResult::Ok) {
            EXPECT_EQ(bounded, reference) << c.name;
        } else {
            // None of these inputs comes near the size bound, so a failure must be reported as
            // damage and not as a breach of the limit.
            EXPECT_EQ(result, ArgsDataCompression::UncompressResult::Damaged) << c.name;
            EXPECT_EQ(bounded, QByteArray("untouched")) << c.name;
            // qUncompress reports failure by returning an empty array, which is the counterpart of
            // Damaged.
            EXPECT_TRUE(reference.isEmpty()) << c.name;
        }
    }
}

TEST(EnvelopeTest, MutatedEnvelopesNeverCrashTheDecoder)
{
    // The seeds mix plain and compressed envelopes with different item types, so that mutations
    // reach the type check, the inflate and the item readers. Type 52 is TypingStateBroadcast,
    // compressed by hand because its body is short.
    QList<QByteArray> seeds{
        DataSyncRequiredEvent(false).toByteArray(false),
        ServerErrorEvent(QStringLiteral("abc")).toByteArray(false),
        ServerErrorEvent(QString(600, QLatin1Char('e'))).toByteArray(true),
        UdpCryptKeyChangedEvent(QByteArray(32, 'k')).toByteArray(false),
        TypingStateBroadcast(1, 2, true, 3, 4).toByteArray(false),
        compressedEnvelope(52, TypingStateBroadcast(1, 2, false, -1, -1).toArgs().data()),
    };
    // The fixed seed makes a run repeatable, so a failing envelope turns up again in the same pass
    // of the loop.
    std::mt19937 random(20240607);
    LogCapture log;  // keeps the expected refusals out of the output
    int decoded = 0;
    for (int i = 0; i < 4000; ++i) {
        QByteArray bytes = seeds.at(int(random() % seeds.size()));
        const int mutations = 1 + int(random() % 4);
        for (int m = 0; m < mutations; ++m) {
            // An earlier mutation may have emptied the array; position 0 then avoids a modulo by
            // zero, and the two cases that write to a byte skip it.
            const int position = bytes.isEmpty() ? 0 : int(random() % bytes.size());
            switch (random() % 5) {
            case 0:
                if (!bytes.isEmpty())
                    bytes[position] = char(random());
                break;
            case 1:
                if (!bytes.isEmpty())
                    bytes[position] = char(bytes[position] ^ (1 << (random() % 8)));
                break;
            case 2:
                bytes.truncate(position);
                break;
            case 3:
                bytes.insert(position, char(random()));
                break;
            default:
                // The count may reach past the end, in which case QByteArray removes just what is
                // there.
                bytes.remove(position, 1 + int(random() % 4));
                break;
            }
        }
        const std::unique_ptr<NetworkMessage> message = decode(bytes);
        // A refusal is a valid result. A message that does decode must be complete: not null,
        // clonable to the same bytes, and printable without a crash.
        if (message != nullptr) {
            ++decoded;
            EXPECT_FALSE(message->isNull());
            const std::unique_ptr<NetworkMessage> copy(message->clone());
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->toByteArray(false), message->toByteArray(false));
            message->toString();
        }
        // Thousands of refusals would otherwise pile up in the capture.
        if (i % 200 == 0)
            log.clear();
    }
    // Guards the test itself: if no mutated envelope decoded, the checks on messages above would
    // never have run.
    EXPECT_GT(decoded, 0);
}

// A peer's compressed envelope of about 8 KB, inflating to four million Bool items or to one
// 8 MB string, is refused with two short lines and at a bounded cost in memory.
TEST(EnvelopeTest, HostileBodiesAreRefusedWithShortLines)
{
    // Two bytes an item times 4128768 items is 8257536 bytes, just under the inflate bound of
    // 8388608, so the body gets past the size check and reaches the item reader.
    const QByteArray bools = hex("01 01").repeated(4128768);
    ArgList oneString;
    oneString.appendString(QString(8000000, QLatin1Char('s')));
    for (const QByteArray& body : {bools, oneString.data()}) {
        // Type 52 expects an Int64 first, so neither a Bool nor a String list fits, and refusal
        // comes after the list has been read.
        const QByteArray envelope = compressedEnvelope(52, body);
        ASSERT_LT(envelope.size(), 40 * 1024);
        LogCapture log;
        qint64 peak = -1;
        {
            // The inner scope limits the measurement to decoding. The peak is read before the
            // object goes away, and copying the log lines afterwards is not counted.
            const test_support::HeapPeak heap;
            EXPECT_EQ(decode(envelope), nullptr);
            peak = heap.peakBytes();
        }
        const QStringList lines = log.messages(QtCriticalMsg);
        // Stops here on a wrong count, since the following checks index both lines.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Wrong args: \"ArgList[")));
        EXPECT_LT(lines.at(0).size(), 8192);
        EXPECT_EQ(lines.at(1), QStringLiteral("Cannot create TypingStateBroadcast from QByteArray"));
        // The body, its item offsets (8 bytes an item, grown by doubling) and the line; the text
        // of the whole list once took more than 200 MB.
        if (test_support::HeapPeak::isAvailable()) {
            // For the Bool list this allows twice the 8257536 bytes of body, 16 bytes for each of
            // 4128768 items and 1 MiB on top, about 84 MB in all.
            EXPECT_LT(peak, 2 * body.size() + 16 * (body.size() / 2) + (1 << 20));
        }
    }
}
