/*
 * Feeds randomly damaged encodings to ArgList, ArgReader, ArgMap and DataFrame and checks what
 * must hold whether they are accepted or refused. Helpers build valid seeds, and Mutator changes a
 * copy of them. The first test parses each copy as a list, a reader and a map: an accepted list
 * must give back its bytes and survive a removal, a refused one must leave the target untouched.
 * The second feeds damaged frame streams in small chunks and bounds what each read takes from the
 * buffer.
 */
#include "ArgListProbe.h"
#include "ArgMap.h"
#include "ArgReader.h"
#include "DataFrame.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <random>

using test_support::hex;

// Mutations of valid encodings (bit flips, truncations, inserted and overwritten bytes) with a
// fixed seed: the parsers must refuse or accept them cleanly, never crash, leak or hang. Run
// under the sanitizers.

namespace {

constexpr int kMutationsPerSeed = 1000;

QByteArray richList()
{
    ArgList innermost;
    innermost.appendStringList({QStringLiteral("x"), QStringLiteral("\u00e9t\u00e9")});
    innermost.appendSize(QSize(3, 4));
    ArgList inner;
    inner.appendInt16(-7);
    inner.appendArgList(innermost);
    inner.appendByteArray(hex("00 01 02"));
    ArgList list;
    list.appendBool(true);
    list.appendInt8(-1);
    list.appendUInt16(2);
    list.appendInt32(3);
    list.appendUInt32(4);
    list.appendInt64(-5);
    list.appendDouble(6.5);
    list.appendInt8List({1, 2, 3});
    list.appendInt16List({-1, 1});
    list.appendInt64List(QList<qint64>{10, 20});
    list.appendString(QStringLiteral("text"));
    list.appendArgList(inner);
    list.appendStringList({});
    return list.data()
           + hex("03 FD 09 01 00 00 00 00 00 00 00 0A 00 00 C0 3F 1C 01 00 00 00 02 00 00 00"
                 "22 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 14 01 00 00 00 00 00 C0 3F");
}

// Each pass parses the bytes so far and wraps them in one more list, MaxNestingDepth times in all.
// The result must still parse, as the first test asserts before mutating it.
QByteArray deepList()
{
    QByteArray bytes = hex("02 01");
    for (int i = 0; i < ArgList::MaxNestingDepth; ++i) {
        ArgList wrapper;
        ArgList inner;
        EXPECT_TRUE(ArgList::fromByteArray(bytes, &inner));
        wrapper.appendArgList(inner);
        bytes = wrapper.data();
    }
    return bytes;
}

// Serves as a list seed too: the first test requires ArgList to accept these map bytes before it
// mutates them.
QByteArray mapBytes()
{
    ArgMap map;
    map.insertBool(1, true);
    map.insertInt64List(-3, {1, 2, 3});
    map.insertString(200, QStringLiteral("name"));
    map.insertStringList(7, {QStringLiteral("a")});
    return map.toByteArray();
}

class Mutator
{
public:
    explicit Mutator(quint32 seed)
        : m_random(seed)
    {
    }

    // Uniform in 0 to n - 1. n must be at least 1, since the distribution needs a lower bound no
    // greater than the upper one.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    QByteArray mutate(QByteArray bytes)
    {
        static const QByteArray interesting[] = {hex("FF FF FF 7F"), hex("00 00 00 80"),
                                                 hex("FF FF FF FF"), hex("16"), hex("1B"),
                                                 QByteArray(DataFrame::DataFrameSignature)};
        const int steps = 1 + below(3);
        for (int s = 0; s < steps; ++s) {
            const int position = bytes.isEmpty() ? 0 : below(int(bytes.size()));
            switch (below(4)) {
            case 0:
                if (!bytes.isEmpty())
                    bytes[position] = char(bytes.at(position) ^ (1 << below(8)));
                break;
            case 1:
                bytes.truncate(position);
                break;
            case 2: {
                QByteArray inserted;
                // Counts down to 0 inclusive, so below(4) giving 0 to 3 inserts one to four bytes.
                for (int i = below(4); i >= 0; --i)
                    inserted.append(char(below(256)));
                bytes.insert(position, inserted);
                break;
            }
            default: {
                // The argument of below() must match the number of entries in interesting. The
                // whole value goes in even near the end: four bytes placed at position 8 of 10
                // replace the last two and leave 12.
                const QByteArray& value = interesting[below(6)];
                bytes.replace(position, qMin<qsizetype>(value.size(), bytes.size() - position), value);
                break;
            }
            }
        }
        return bytes;
    }

private:
    std::mt19937 m_random;
};

// Reads every item through every getter; at most one getter may accept an item.
void readEverything(const ArgList& list)
{
    for (qint64 i = 0; i < list.size(); ++i) {
        ArgList nested;
        const int accepted = test_support::acceptingGetterCount(list, i, &nested);
        EXPECT_LE(accepted, 1);
        if (nested.size() > 0)
            readEverything(nested);
    }
}

}  // namespace

TEST(SerializationFuzzTest, ValueListsAndReadersSurviveMutatedInput)
{
    Mutator mutator(20240611);
    const QByteArray seeds[] = {richList(), deepList(), mapBytes()};
    int accepted = 0;
    int refused = 0;
    for (const QByteArray& seed : seeds) {
        ArgList valid;
        ASSERT_TRUE(ArgList::fromByteArray(seed, &valid));
        for (int n = 0; n < kMutationsPerSeed; ++n) {
            const QByteArray bytes = mutator.mutate(seed);
            ArgList list;
            // A known item goes in first, so that a refused parse can be shown to leave the target
            // as it was.
            list.appendInt8(42);
            const QByteArray before = list.data();
            if (ArgList::fromByteArray(bytes, &list)) {
                ++accepted;
                EXPECT_EQ(list.data(), bytes);
                EXPECT_FALSE(list.toString().isEmpty());
                readEverything(list);
                // An empty list has no index to draw. After a removal the shortened list must
                // still encode to something that parses to the same number of items.
                if (list.size() > 0) {
                    const qint64 removedAt = mutator.below(int(list.size()));
                    ASSERT_TRUE(list.removeAt(removedAt));
                    ArgList again;
                    ASSERT_TRUE(ArgList::fromByteArray(list.data(), &again));
                    EXPECT_EQ(again.size(), list.size());
                }
            } else {
                ++refused;
                EXPECT_EQ(list.data(), before);
                EXPECT_EQ(list.size(), 1);
            }

            // The reader gets the bytes even when the list parser refused them. Its 80 reads ask
            // for fixed types whatever the items are, and their results are ignored.
            ArgReader reader(bytes);
            for (int step = 0; step < 16; ++step) {
                reader.nextBool();
                reader.nextInt32();
                reader.nextInt64List();
                reader.nextString();
                reader.nextSize();
            }
            EXPECT_FALSE(reader.toString().isEmpty());

            ArgMap map;
            if (ArgMap::fromByteArray(bytes, &map)) {
                ArgMap back;
                // The round trip is compared with the map's own encoding, not with the input, so
                // an accepted input need not be in the form toByteArray() writes.
                EXPECT_TRUE(ArgMap::fromByteArray(map.toByteArray(), &back));
                EXPECT_EQ(back.toByteArray(), map.toByteArray());
            }
        }
    }
    // Both outcomes must be exercised for the run to mean anything.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(refused, 100);
}

TEST(SerializationFuzzTest, FramingSurvivesMutatedStreams)
{
    constexpr int kMax = 8388608;
    Mutator mutator(77);
    const QByteArray stream = DataFrame(richList()).toByteArray() + DataFrame("abc").toByteArray()
                              + DataFrame(QByteArray()).toByteArray() + DataFrame(mapBytes()).toByteArray();
    test_support::LogCapture log;  // damaged streams log a lot; keep it off the console
    int frames = 0;
    for (int n = 0; n < 3 * kMutationsPerSeed; ++n) {
        const QByteArray bytes = mutator.mutate(stream);
        QByteArray buffer;
        qsizetype fed = 0;
        // Adds up over the whole stream. Each chunk ends with one call that finds no frame, and
        // there are at most as many chunks as bytes: 100 bytes fed singly need 100 such calls, and
        // the limit of 202 leaves room for the frames.
        int calls = 0;
        while (fed < bytes.size()) {
            const qsizetype chunk = qMin<qsizetype>(1 + mutator.below(64), bytes.size() - fed);
            buffer.append(bytes.mid(fed, chunk));
            fed += chunk;
            for (;;) {
                const qsizetype sizeBefore = buffer.size();
                const DataFrame f = DataFrame::readFrom(&buffer, kMax);
                ++calls;
                ASSERT_LE(buffer.size(), sizeBefore);
                if (f.isNull())
                    break;
                ++frames;
                // The bytes taken must cover the payload and its header: returning "abc" has to
                // shrink the buffer by at least 3 + HeaderSize.
                ASSERT_LE(f.data().size() + DataFrame::HeaderSize, sizeBefore - buffer.size());
            }
            // Each call either takes at least a header's worth of bytes or ends the pass.
            ASSERT_LE(calls, 2 * bytes.size() + 2);
        }
        EXPECT_LE(buffer.size(), bytes.size());
    }
    // The undamaged stream is built from four frames; on average more than one per mutated copy
    // must still be recovered.
    EXPECT_GT(frames, 3 * kMutationsPerSeed);
}
