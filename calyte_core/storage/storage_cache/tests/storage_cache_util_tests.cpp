/*
 * Checks the byte form that StorageCacheUtil gives to flat and nested hashes, and what reading it
 * back does to the target. Sound forms go through toByteArray and fromByteArray and must replace
 * the old content of the target. Broken forms are put together by hand with ArgList, and must
 * return false, log the reader's error and leave the target as it was.
 */
#include "ArgList.h"
#include "LogCapture.h"
#include "StorageCacheUtil.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using storage_cache_impl::StorageCacheUtil;
using test_support::hex;
using test_support::LogCapture;

namespace {

using Flat = QHash<qint64, QByteArray>;
using Nested = QHash<qint64, QHash<qint64, QByteArray>>;

// Targets start with this content, so a read that merges or clears when it should not shows up.
const Flat kFlatBefore{{7, QByteArray("before")}};
const Nested kNestedBefore{{7, kFlatBefore}};

}  // namespace

TEST(StorageCacheUtilTest, FlatFormIsKeyValuePairsWithoutACount)
{
    // The key takes a type byte and eight bytes, lowest first; the value takes a type byte, a
    // four-byte length and its two bytes: 9 + 7 = 16 bytes.
    EXPECT_EQ(StorageCacheUtil::toByteArray(Flat{{5, QByteArray("\x01\x02", 2)}}),
              hex("08 05 00 00 00 00 00 00 00  18 02 00 00 00 01 02"));
    EXPECT_TRUE(StorageCacheUtil::toByteArray(Flat()).isEmpty());
    EXPECT_TRUE(StorageCacheUtil::toByteArray(Nested()).isEmpty());

    // Covers a negative key with an empty value, a key beyond 32 bits and a value too long for a
    // one-byte length.
    const Flat flat{{5, QByteArray("\x01\x02", 2)}, {-1, QByteArray()}, {1LL << 40, QByteArray(300, 'x')}};
    Flat readFlat = kFlatBefore;
    ASSERT_TRUE(StorageCacheUtil::fromByteArray(StorageCacheUtil::toByteArray(flat), &readFlat));
    EXPECT_EQ(readFlat, flat);

    // Key 2 has an empty inner hash, whose form is no bytes at all; the entry must still come
    // back.
    const Nested nested{{1, flat}, {2, Flat()}, {3, kFlatBefore}};
    Nested readNested = kNestedBefore;
    ASSERT_TRUE(StorageCacheUtil::fromByteArray(StorageCacheUtil::toByteArray(nested), &readNested));
    EXPECT_EQ(readNested, nested);

    // No bytes are the valid form of an empty hash, so the read succeeds and key 7 must go.
    readFlat = kFlatBefore;
    readNested = kNestedBefore;
    EXPECT_TRUE(StorageCacheUtil::fromByteArray(QByteArray(), &readFlat));
    EXPECT_TRUE(StorageCacheUtil::fromByteArray(QByteArray(), &readNested));
    EXPECT_TRUE(readFlat.isEmpty());
    EXPECT_TRUE(readNested.isEmpty());
}

TEST(StorageCacheUtilTest, ARepeatedKeyKeepsTheLaterValue)
{
    // Built by hand, as a QHash cannot hold key 4 twice.
    ArgList args;
    args.appendInt64(4);
    args.appendByteArray(QByteArray("first"));
    args.appendInt64(4);
    args.appendByteArray(QByteArray("second"));
    Flat read;
    ASSERT_TRUE(StorageCacheUtil::fromByteArray(args.data(), &read));
    EXPECT_EQ(read, (Flat{{4, QByteArray("second")}}));
}

TEST(StorageCacheUtilTest, MalformedFormsFailWithTheReadersErrorAndLeaveTheTargetAlone)
{
    const auto pairs = [](const std::function<void(ArgList*)>& fill) {
        ArgList args;
        fill(&args);
        return args.data();
    };
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString error;
    };
    // The index in an error counts items, not pairs: key 5 is 0, its value 1, key 6 is 2, so the
    // missing value is 3.
    const QList<Case> flatCases{
        {"no ArgList", hex("08 05 00"), "Cannot create ArgList from QByteArray"},
        {"last key without value",
         pairs([](ArgList* a) { a->appendInt64(5); a->appendByteArray(QByteArray()); a->appendInt64(6); }),
         "Cannot read QByteArray by index 3"},
        {"key not Int64", pairs([](ArgList* a) { a->appendInt32(5); a->appendByteArray(QByteArray()); }),
         "Cannot read qint64 by index 0"},
        {"value not ByteArray", pairs([](ArgList* a) { a->appendInt64(5); a->appendString(QStringLiteral("v")); }),
         "Cannot read QByteArray by index 1"},
    };
    for (const Case& c : flatCases) {
        SCOPED_TRACE(c.name);
        Flat flat = kFlatBefore;
        Nested nested = kNestedBefore;
        LogCapture log;
        EXPECT_FALSE(StorageCacheUtil::fromByteArray(c.bytes, &flat));
        EXPECT_FALSE(StorageCacheUtil::fromByteArray(c.bytes, &nested));
        EXPECT_EQ(flat, kFlatBefore);
        EXPECT_EQ(nested, kNestedBefore);
        // One message from each overload, as both read the outer pairs alike.
        EXPECT_EQ(log.messages(QtCriticalMsg), (QStringList{c.error, c.error}));
    }

    // A bad inner form fails the whole nested read, also after a good entry.
    const QByteArray nestedWithBadInner = pairs([](ArgList* a) {
        a->appendInt64(1);
        a->appendByteArray(StorageCacheUtil::toByteArray(Flat{{2, QByteArray("ok")}}));
        a->appendInt64(3);
        a->appendByteArray(hex("08 01"));
    });
    Nested nested = kNestedBefore;
    LogCapture log;
    EXPECT_FALSE(StorageCacheUtil::fromByteArray(nestedWithBadInner, &nested));
    EXPECT_EQ(nested, kNestedBefore);
    // Only the inner read logs; the outer one fails without a message of its own.
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"Cannot create ArgList from QByteArray"});
}
