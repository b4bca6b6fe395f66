/*
 * Tests how TextMessageProperties is stored as a blob of key and value pairs and how it is read
 * back when the blob is complete, extended or damaged. Most tests start from one fully set record,
 * turn it into an editable map, alter a single key and compare the result with the same record
 * changed in the matching member. Captured log output is part of the expected result, since some
 * bad input is reported and some is replaced silently.
 */
#include "ArgList.h"
#include "ArgMap.h"
#include "LogCapture.h"
#include "TestUtil.h"
#include "TextMessageProperties.h"

#include <functional>
#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;

namespace {

// Every member set here differs from its default, so a key that is lost or reset while reading
// shows up as an inequality. A new member needs a non-default value here as well, or the round
// trip proves nothing about it.
TextMessageProperties fullRecord()
{
    TextMessageProperties p;
    p.setPriority(TextMessagePriority::High);
    p.setLastEditedUtcMillis(1234);
    p.textMessageReadTimestamps().insert(3, 10);
    p.textMessageReadTimestamps().insert(5, 15);
    p.setIssueType(IssueType::Bug);
    p.setIssueStatus(IssueStatus::InProgress);
    p.setIssueAssignees(FlatSet<qint64>{9, 4});
    p.setDateTimeDuration(DateTimeDuration(1000, 60000));
    p.setRepliedToTextMessageId(77);
    p.textMessageUserReactions().insertReaction(TextMessageUserReaction(QStringLiteral("ok"), 6, 100));
    return p;
}

// Gives tests a way to change one stored key without handling raw bytes. A failed EXPECT_TRUE only
// records the failure, and the map is returned all the same.
ArgMap fullMap()
{
    ArgMap map;
    EXPECT_TRUE(ArgMap::fromByteArray(fullRecord().toByteArray(), &map));
    return map;
}

// The keys of a stored blob, in stored order.
QList<qint16> keysOf(const QByteArray& blob)
{
    ArgList args;
    EXPECT_TRUE(ArgList::fromByteArray(blob, &args));
    QList<qint16> keys;
    // Keys and values alternate in a flat list, so keys sit at the even indexes and the step is 2.
    for (qint64 i = 0; i < args.size(); i += 2) {
        qint16 key = 0;
        EXPECT_TRUE(args.getInt16(i, &key));
        keys.append(key);
    }
    return keys;
}

// Lists are compared with their order, so tests using this also check that keys are written in
// ascending order.
const QList<qint16> kAllKeys = {1, 2, 3, 4, 5, 6, 7, 8, 9};

}  // namespace

TEST(TextMessagePropertiesTest, DefaultBlobHoldsAllNineKeys)
{
    const TextMessageProperties defaults;
    const QByteArray blob = defaults.toByteArray();
    // Members at their default are written too, not left out. Spelling out the bytes catches a
    // changed key, type or default, which a round trip alone would miss if writer and reader
    // changed together.
    EXPECT_EQ(blob, hex("04 01 00 18 02 00 00 00 02 03"
                        "04 02 00 18 09 00 00 00 08 00 00 00 00 00 00 00 00"
                        "04 03 00 18 05 00 00 00 18 00 00 00 00"
                        "04 04 00 18 02 00 00 00 02 01"
                        "04 05 00 18 02 00 00 00 02 01"
                        "04 06 00 18 05 00 00 00 12 00 00 00 00"
                        "04 07 00 18 05 00 00 00 18 00 00 00 00"
                        "04 08 00 18 09 00 00 00 08 FF FF FF FF FF FF FF FF"
                        "04 09 00 18 05 00 00 00 18 00 00 00 00"));
    EXPECT_EQ(TextMessageProperties::fromByteArray(blob), defaults);

    EXPECT_EQ(defaults.priority(), TextMessagePriority::Normal);
    EXPECT_EQ(defaults.lastEditedUtcMillis(), 0);
    EXPECT_EQ(defaults.textMessageReadTimestamps(), TextMessageReadTimestamps());
    EXPECT_EQ(defaults.issueType(), IssueType::Task);
    EXPECT_EQ(defaults.issueStatus(), IssueStatus::Backlog);
    EXPECT_TRUE(defaults.issueAssignees().isEmpty());
    EXPECT_TRUE(defaults.dateTimeDuration().isNull());
    EXPECT_EQ(defaults.repliedToTextMessageId(), -1);
    EXPECT_TRUE(defaults.textMessageUserReactions().isEmpty());
}

TEST(TextMessagePropertiesTest, FullRecordRoundTrips)
{
    const TextMessageProperties full = fullRecord();
    const QByteArray blob = full.toByteArray();
    EXPECT_EQ(keysOf(blob), kAllKeys);
    const TextMessageProperties back = TextMessageProperties::fromByteArray(blob);
    EXPECT_EQ(back, full);
    // Writing the record again must give identical bytes, so reading followed by saving does not
    // alter a stored message.
    EXPECT_EQ(back.toByteArray(), blob);
    EXPECT_EQ(back.issueAssignees(), (FlatSet<qint64>{4, 9}));
    EXPECT_EQ(back.textMessageUserReactions().size(), 1);
    // The shortcut that reads only the read times has to agree with a full read of the same blob.
    EXPECT_EQ(TextMessageProperties::extractTextMessageReadTimestamps(blob), full.textMessageReadTimestamps());
}

TEST(TextMessagePropertiesTest, UnknownKeysAreDroppedOnTheNextWrite)
{
    ArgMap map = fullMap();
    // The extra keys lie on both sides of the known range, 10 above and -3 below; the sort is
    // signed, so -3 comes first in the blob.
    map.insertString(10, QStringLiteral("later version"));
    map.insertInt32(-3, 5);
    const QByteArray blob = map.toByteArray();
    EXPECT_EQ(keysOf(blob), (QList<qint16>{-3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    const TextMessageProperties read = TextMessageProperties::fromByteArray(blob);
    EXPECT_EQ(read, fullRecord());
    // Unknown keys do not disturb reading, but the record does not carry them along, so a read
    // followed by a write loses them for good.
    EXPECT_EQ(keysOf(read.toByteArray()), kAllKeys);
    EXPECT_EQ(read.toByteArray(), fullRecord().toByteArray());
}

TEST(TextMessagePropertiesTest, BrokenBlobs)
{
    struct Case
    {
        const char* name;
        std::function<QByteArray()> blob;
        std::function<void(TextMessageProperties*)> expectedChange;  // applied to the full record
        QString expectedEntry;                                        // empty: no entry at all
        bool expectsDefaults = false;
    };
    // The change is captured by value because the returned function runs later, in the loop below.
    // Each call starts from a new full map, so cases cannot affect one another.
    const auto withMap = [](std::function<void(ArgMap*)> change) {
        return [change]() {
            ArgMap map = fullMap();
            change(&map);
            return map.toByteArray();
        };
    };
    // The loop calls expectedChange for every case, and calling an empty std::function would
    // throw, so cases without a change need this no-op.
    const auto none = [](TextMessageProperties*) {};
    // A blob that cannot be read as a whole gives a default record, while one bad key resets just
    // its own member. A value of the wrong type is replaced silently: priority 0 stored as Int32
    // becomes Normal, not Blocker. A number of the right type but outside the table also becomes
    // the default, but is logged.
    const QList<Case> cases = {
        {"empty blob", [] { return QByteArray(); }, none, QString(), true},
        {"not a field map", [] { return hex("04 01 00"); }, none, QString(), true},
        {"a lone tag byte", [] { return hex("01"); }, none, QString(), true},
        {"priority 9", withMap([](ArgMap* m) { m->insertInt8(1, 9); }),
         [](TextMessageProperties* p) { p->setPriority(TextMessagePriority::Normal); },
         QStringLiteral("Unexpected value: 9")},
        {"priority -1", withMap([](ArgMap* m) { m->insertInt8(1, -1); }),
         [](TextMessageProperties* p) { p->setPriority(TextMessagePriority::Normal); },
         QStringLiteral("Unexpected value: -1")},
        {"priority as Int32", withMap([](ArgMap* m) { m->insertInt32(1, 0); }),
         [](TextMessageProperties* p) { p->setPriority(TextMessagePriority::Normal); }, QString()},
        {"edit time as Int32", withMap([](ArgMap* m) { m->insertInt32(2, 5); }),
         [](TextMessageProperties* p) { p->setLastEditedUtcMillis(0); }, QString()},
        {"read times cut short", withMap([](ArgMap* m) {
             // The cut keeps 3:10 whole and damages 5:15, so entries before the break survive and
             // only the incomplete one is dropped.
             m->insertByteArray(3, fullRecord().textMessageReadTimestamps().toByteArray().left(31));
         }),
         [](TextMessageProperties* p) {
             p->textMessageReadTimestamps().clear();
             p->textMessageReadTimestamps().insert(3, 10);
         },
         QString()},
        {"read times as Int64", withMap([](ArgMap* m) { m->insertInt64(3, 1); }),
         [](TextMessageProperties* p) { p->textMessageReadTimestamps().clear(); }, QString()},
        {"issue type 0", withMap([](ArgMap* m) { m->insertInt8(4, 0); }),
         [](TextMessageProperties* p) { p->setIssueType(IssueType::Task); }, QStringLiteral("Unexpected value: 0")},
        {"issue status 6", withMap([](ArgMap* m) { m->insertInt8(5, 6); }),
         [](TextMessageProperties* p) { p->setIssueStatus(IssueStatus::Backlog); },
         QStringLiteral("Unexpected value: 6")},
        {"assignees 5, 3, 5", withMap([](ArgMap* m) { m->insertInt64List(6, {5, 3, 5}); }),
         [](TextMessageProperties* p) { p->setIssueAssignees(FlatSet<qint64>{3, 5}); }, QString()},
        {"assignees as a byte array", withMap([](ArgMap* m) { m->insertByteArray(6, QByteArray(8, '\0')); }),
         [](TextMessageProperties* p) { p->setIssueAssignees(FlatSet<qint64>()); }, QString()},
        {"meeting time of 15 bytes", withMap([](ArgMap* m) { m->insertByteArray(7, QByteArray(15, '\0')); }),
         [](TextMessageProperties* p) { p->setDateTimeDuration(DateTimeDuration()); },
         QStringLiteral("Wrong serializedForm.length() 15")},
        {"replied-to id missing", [] {
             ArgList args;  // the pairs of the full blob without the one of key 8
             EXPECT_TRUE(ArgList::fromByteArray(fullRecord().toByteArray(), &args));
             // Key k has its key at index 2(k-1) and its value right after it, so key 8 is at 14
             // and 15. The value goes first: removing 14 first would shift it down, and 15 would
             // then be the key 9.
             args.removeAt(15);
             args.removeAt(14);
             return args.data();
         },
         [](TextMessageProperties* p) { p->setRepliedToTextMessageId(-1); }, QString()},
        {"replied-to id as Int32", withMap([](ArgMap* m) { m->insertInt32(8, 77); }),
         [](TextMessageProperties* p) { p->setRepliedToTextMessageId(-1); }, QString()},
        {"reactions cut short", withMap([](ArgMap* m) {
             // The items fill indexes 0 to 4, so the read at index 5 fails. Unlike the read times,
             // nothing is salvaged here: the complete "ok" reaction of user 6 is discarded as
             // well.
             ArgList reactions;
             reactions.appendInt32(1);
             reactions.appendString(QStringLiteral("ok"));
             reactions.appendInt32(2);
             reactions.appendInt64(6);
             reactions.appendInt64(100);
             m->insertByteArray(9, reactions.data());
         }),
         [](TextMessageProperties* p) { p->setTextMessageUserReactions(TextMessageUserReactions()); },
         QStringLiteral("Cannot read qint64 by index 5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray blob = c.blob();
        // Starts after the blob is built, so entries made while preparing it are not counted. The
        // expected record is built while capturing, so its setters must not log.
        LogCapture log;
        const TextMessageProperties read = TextMessageProperties::fromByteArray(blob);
        // Starting from the full record and changing one member also verifies that the other
        // members came through untouched.
        TextMessageProperties expected = c.expectsDefaults ? TextMessageProperties() : fullRecord();
        c.expectedChange(&expected);
        EXPECT_EQ(read, expected);
        EXPECT_EQ(read.toString(), expected.toString());
        if (c.expectedEntry.isEmpty())
            EXPECT_EQ(log.count(), 0);
        else
            EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{c.expectedEntry});
    }
}

TEST(TextMessagePropertiesTest, ReadTimesAloneFromAStoredBlob)
{
    EXPECT_EQ(TextMessageProperties::extractTextMessageReadTimestamps(hex("01")), TextMessageReadTimestamps());
    EXPECT_EQ(TextMessageProperties::extractTextMessageReadTimestamps(QByteArray()), TextMessageReadTimestamps());
    // Two keys are enough, since the extraction does not depend on the rest of the record being
    // present.
    ArgMap map;
    map.insertInt8(1, 99);  // not decoded here, so no entry
    map.insertByteArray(3, fullRecord().textMessageReadTimestamps().toByteArray());
    LogCapture log;
    EXPECT_EQ(TextMessageProperties::extractTextMessageReadTimestamps(map.toByteArray()),
              fullRecord().textMessageReadTimestamps());
    EXPECT_EQ(log.count(), 0);
}

TEST(TextMessagePropertiesTest, TextShowsEveryMemberButTheReactions)
{
    TextMessageProperties p = fullRecord();
    const QString text = p.toString();
    EXPECT_EQ(text, QStringLiteral("QString TextMessageProperties[m_priority.name()=High, m_lastEditedUtcMillis=1234, "
                                   "m_textMessageReadTimestamps=TextMessageReadTimestamps[3:10, 5:15], "
                                   "m_issueType.name()=Bug, m_issueStatus.name()=InProgress, "
                                   "m_issueAssignees={4,9}, m_dateTimeDuration.toDebugString()=%1, "
                                   "m_repliedToTextMessageId=77]")
                        .arg(p.dateTimeDuration().toDebugString()));
    TextMessageProperties other = p;
    // Only the reactions differ now, so the records are unequal yet print the same text. Equal
    // text therefore does not prove equal records, and a failed comparison may show no visible
    // difference.
    other.textMessageUserReactions().toggleUserReaction(8, QStringLiteral("ok"));
    EXPECT_NE(other, p);
    EXPECT_EQ(other.toString(), text);
}
