#include "LogCapture.h"
#include "SerializerTestRecords.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <random>

using namespace serializer_test;
using test_support::LogCapture;
using test_support::toHex;

namespace {

// Damages a valid form the way a faulty or hostile peer might: changed bytes, cut or grown
// forms, and counts or lengths set to the extremes of their int32 fields.
class Mutator
{
public:
    explicit Mutator(std::mt19937::result_type seed)
        : m_random(seed)
    {
    }

    QByteArray mutate(QByteArray bytes)
    {
        const int rounds = pick(1, 3);
        for (int round = 0; round < rounds; ++round) {
            const qsizetype size = bytes.size();
            const qsizetype at = size == 0 ? 0 : pick(0, int(size) - 1);
            switch (pick(0, 5)) {
            case 0:
                if (size > 0)
                    bytes[at] = char(pick(0, 255));
                break;
            case 1:
                bytes.truncate(pick(0, int(size)));
                break;
            case 2:
                bytes.insert(at, randomBytes(pick(1, 8)));
                break;
            case 3:
                if (size >= 4) {
                    static constexpr qint32 extremes[] = {0x7FFFFFFF, -1, qint32(0x80000000), 0x01000000, 0};
                    const qsizetype position = pick(0, int(size) - 4);
                    qToLittleEndian<qint32>(extremes[pick(0, 4)], bytes.data() + position);
                }
                break;
            case 4:
                bytes.insert(at, bytes.mid(at, pick(1, 16)));
                break;
            case 5:
                bytes.remove(at, pick(1, 16));
                break;
            }
        }
        return bytes;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    QByteArray randomBytes(int count)
    {
        QByteArray bytes(count, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(pick(0, 255));
        return bytes;
    }

    std::mt19937 m_random;
};

}  // namespace

// Every reader either refuses a damaged form and leaves its output alone, or accepts it and gives
// a record whose own form reads back to itself. Run under the sanitizers, this also shows that
// no declared count or length drives a read past the input or a large allocation.
TEST(SerializerMutationTest, DamagedFormsAreRefusedOrReadConsistently)
{
    constexpr int kMutationsPerForm = 1000;
    Mutator mutator(20240611);
    const QList<Codec> codecs = entityCodecs() + mediaCodecs() + collectionCodecs();
    for (const Codec& codec : codecs) {
        SCOPED_TRACE(codec.name.toStdString());
        int accepted = 0;
        for (int i = 0; i < kMutationsPerForm; ++i) {
            const QByteArray damaged = mutator.mutate(codec.sample);
            LogCapture log;
            QByteArray reencoded;
            if (!codec.read(damaged, &reencoded)) {
                ASSERT_EQ(toHex(reencoded), toHex(codec.sentinel)) << toHex(damaged).toStdString();
                continue;
            }
            ++accepted;
            QByteArray again;
            ASSERT_TRUE(codec.read(reencoded, &again)) << toHex(damaged).toStdString();
            ASSERT_EQ(toHex(again), toHex(reencoded)) << toHex(damaged).toStdString();
        }
        // Both outcomes occur, so the damage reaches past the first element. The presence form
        // accepts whatever it is given.
        EXPECT_GT(accepted, 0);
        if (codec.name != QLatin1String("presence")) {
            EXPECT_LT(accepted, kMutationsPerForm);
        }
    }
}
