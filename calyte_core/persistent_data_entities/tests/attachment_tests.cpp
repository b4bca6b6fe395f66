/*
 * Tests the attachment records, their state enumerations, the sorted attachment set and the
 * transfer tasks. Small builders fill in fixed values, so records differ just in the fields a test
 * is about. LogCapture objects are made shortly before the calls whose log output is checked,
 * which keeps earlier messages out. State names and numbers are written out as literals, so a
 * renamed or renumbered state fails here.
 */
#include "ArgMap.h"
#include "AttachmentDownloadTask.h"
#include "AttachmentSet.h"
#include "AttachmentUploadTask.h"
#include "EnumerationChecks.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;

namespace {

AttachmentProperties withThumbnail(bool hasThumbnail)
{
    AttachmentProperties p;
    p.setHasThumbnail(hasThumbnail);
    return p;
}

// Message 30, room 40, size 1234, checksum 0aff and creation time 100 are fixed; tests that spell
// out these numbers depend on them.
Attachment attachment(qint64 id, const QString& fileName = QStringLiteral("a.pdf"), qint64 lastModified = 200)
{
    return Attachment(id, 30, 40, AttachmentState::ReadyForDownloadFromServerToClient, fileName, 1234,
                      hex("0a ff"), withThumbnail(true), 100, lastModified);
}

// Keeps the iteration order, so a comparison with a list also checks the sorting.
QList<qint64> idsOf(const AttachmentSet& set)
{
    QList<qint64> ids;
    for (const Attachment& a : set)
        ids.append(a.attachmentId());
    return ids;
}

// fromInt of each number and the name of the result; a fallback logs one critical entry.
template <typename State>
void checkFromInt(const QList<std::tuple<int, int, const char*>>& cases, const char* logPrefix)
{
    // A result that differs from its input marks a fallback, so {5, 5} expects no log entry and
    // {2, 1} expects one.
    std::vector<test_support::EnumerationFromIntCase> checks;
    for (const auto& [input, expected, name] : cases)
        checks.push_back({input, expected, name, expected != input});
    test_support::checkEnumerationFromInt<State>(checks, QLatin1String(logPrefix) + QStringLiteral(" %1"));
}

}  // namespace

TEST(AttachmentStateTest, OnlyTheListedNumbersAreValues)
{
    // The gaps between the listed numbers, both ends and a negative number fall back to Initial.
    // 256 + 8 is 264, whose low byte is 8, so it would pass as an upload in progress if the number
    // were narrowed before the check.
    const QList<std::tuple<int, int, const char*>> cases{
        {1, 1, "Initial"},
        {5, 5, "ChecksumCalculationOnClientSideInProgress"},
        {7, 7, "ChecksumCalculationOnClientSideFailed"},
        {8, 8, "UploadFromClientToServerInProgress"},
        {9, 9, "UploadFromClientToServerFailed"},
        {12, 12, "ChecksumVerificationOnServerSideInProgress"},
        {13, 13, "ChecksumVerificationOnServerSideMismatch"},
        {14, 14, "ChecksumVerificationOnServerSideFailed"},
        {15, 15, "ReadyForDownloadFromServerToClient"},
        {0, 1, "Initial"},
        {2, 1, "Initial"},
        {3, 1, "Initial"},
        {4, 1, "Initial"},
        {6, 1, "Initial"},
        {10, 1, "Initial"},
        {11, 1, "Initial"},
        {16, 1, "Initial"},
        {-1, 1, "Initial"},
        {256 + 8, 1, "Initial"},
    };
    checkFromInt<AttachmentState>(cases, "Unexpected intValue:");

    // Made after checkFromInt so that its fallback messages are not in this log. The cast bypasses
    // fromInt and gives a value without a name; name() then returns the number as text.
    LogCapture log;
    EXPECT_EQ(AttachmentState(static_cast<AttachmentState::Value>(-6)).name(), QStringLiteral("-6"));
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Unexpected m_value: -6")});
}

TEST(AttachmentTransferTaskStateTest, UploadsCannotComplete)
{
    checkFromInt<AttachmentDownloadTaskState>(
        {{1, 1, "Active"}, {2, 2, "Paused"}, {3, 3, "Completed"}, {0, 1, "Active"}, {4, 1, "Active"},
         {-1, 1, "Active"}},
        "Unexpected value:");
    // Here 3 falls back, while for downloads it is Completed. 257 has the low byte 1, so the
    // result Active alone would not reveal a narrowing; the log entry expected for 257 does.
    checkFromInt<AttachmentUploadTaskState>(
        {{1, 1, "Active"}, {2, 2, "Paused"}, {3, 1, "Active"}, {0, 1, "Active"}, {257, 1, "Active"}},
        "Unexpected value:");

    LogCapture log;
    EXPECT_EQ(AttachmentDownloadTaskState(static_cast<AttachmentDownloadTaskState::Value>(0)).name(),
              QStringLiteral("0"));
    EXPECT_EQ(AttachmentUploadTaskState(static_cast<AttachmentUploadTaskState::Value>(3)).name(), QStringLiteral("3"));
    // These messages have the number in quotes, as QDebug prints a QString, while AttachmentState
    // logs it bare. They come in the order of the two calls.
    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{QStringLiteral("Unexpected m_value: \"0\""), QStringLiteral("Unexpected m_value: \"3\"")}));
}

TEST(AttachmentPropertiesTest, StoredFormRoundTripsAndBrokenBlobs)
{
    for (const bool hasThumbnail : {false, true}) {
        SCOPED_TRACE(hasThumbnail);
        const QByteArray bytes = withThumbnail(hasThumbnail).toByteArray();
        ArgMap map;
        ASSERT_TRUE(ArgMap::fromByteArray(bytes, &map));
        // Starts as the opposite of the expected flag, so the comparison fails if getBool returns
        // true without writing.
        bool stored = !hasThumbnail;
        ASSERT_TRUE(map.getBool(1, &stored));
        EXPECT_EQ(stored, hasThumbnail);
        EXPECT_EQ(AttachmentProperties::fromByteArray(bytes), withThumbnail(hasThumbnail));
    }

    auto mapWith = [](const std::function<void(ArgMap*)>& fill) {
        ArgMap map;
        fill(&map);
        return map.toByteArray();
    };
    const QByteArray valid = withThumbnail(true).toByteArray();
    // The last four are made from true or from a 1, so a lenient reader would report a thumbnail;
    // false shows that key 1 counts just as a complete Bool.
    const QList<std::pair<const char*, QByteArray>> broken{
        {"empty bytes", QByteArray()},
        {"no value list", hex("ff")},
        {"truncated", valid.left(valid.size() - 1)},
        {"key 1 as Int8 1", mapWith([](ArgMap* m) { m->insertInt8(1, 1); })},
        {"key 1 as String", mapWith([](ArgMap* m) { m->insertString(1, QStringLiteral("true")); })},
        {"only another key", mapWith([](ArgMap* m) { m->insertBool(2, true); })},
    };
    for (const auto& [what, bytes] : broken) {
        SCOPED_TRACE(what);
        LogCapture log;
        EXPECT_FALSE(AttachmentProperties::fromByteArray(bytes).hasThumbnail());
        // Falling back is silent here, unlike for an unknown state number.
        EXPECT_EQ(log.count(), 0);
    }
}

TEST(AttachmentTest, NullRecordAndText)
{
    const Attachment null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.attachmentId(), 0);
    EXPECT_EQ(null.textMessageId(), 0);
    EXPECT_EQ(null.roomId(), 0);
    // A null record starts in an upload state, not in Initial, which AttachmentState::fromInt
    // gives for unknown numbers.
    EXPECT_EQ(null.attachmentState(), AttachmentState::UploadFromClientToServerInProgress);
    EXPECT_TRUE(null.fileName().isNull());
    EXPECT_EQ(null.fileSize(), 0);
    EXPECT_TRUE(null.fileChecksum().isEmpty());
    EXPECT_EQ(null.properties(), AttachmentProperties());
    EXPECT_EQ(null.toString(), QStringLiteral("QString Attachment[Null]"));

    Attachment a = attachment(5);
    // The whole text is compared, so field order, labels and the nested properties text are fixed.
    // The checksum bytes 0a ff appear as hex 0aff.
    EXPECT_EQ(a.toString(),
              QStringLiteral("QString Attachment[m_attachmentId=5, m_textMessageId=30, m_roomId=40, "
                             "m_attachmentState.name()=ReadyForDownloadFromServerToClient, m_fileName=a.pdf, "
                             "m_fileSize=1234, QString(m_fileChecksum.toHex())=0aff, "
                             "m_properties=QString AttachmentProperties[m_hasThumbnail=true], "
                             "m_createdUtcMillis=100, m_lastModifiedUtcMillis=200]"));
    a.setLastModifiedUtcMillis(777);
    EXPECT_EQ(a.lastModifiedUtcMillis(), 777);
    EXPECT_EQ(a.createdUtcMillis(), 100);
}

TEST(AttachmentTest, EqualByDatabaseKeysComparesOnlyTheThreeIds)
{
    const Attachment base = attachment(5);
    // The first case differs in every field outside the three ids and still matches. The last
    // three change one id each and repeat the rest, so each id is shown to count. The null record
    // fails because its ids are 0.
    const QList<std::pair<Attachment, bool>> cases{
        {Attachment(5, 30, 40, AttachmentState::Initial, QStringLiteral("b"), 1, QByteArray(), withThumbnail(false),
                    1, 2),
         true},
        {Attachment(), false},
        {Attachment(6, 30, 40, base.attachmentState(), base.fileName(), 1234, base.fileChecksum(), base.properties(),
                    100, 200),
         false},
        {Attachment(5, 31, 40, base.attachmentState(), base.fileName(), 1234, base.fileChecksum(), base.properties(),
                    100, 200),
         false},
        {Attachment(5, 30, 41, base.attachmentState(), base.fileName(), 1234, base.fileChecksum(), base.properties(),
                    100, 200),
         false},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Both argument orders are tried, so the comparison must be symmetric.
        EXPECT_EQ(Attachment::isEqualByDatabaseKeys(base, cases[i].first), cases[i].second);
        EXPECT_EQ(Attachment::isEqualByDatabaseKeys(cases[i].first, base), cases[i].second);
    }
    // The null flag is no key either.
    EXPECT_TRUE(Attachment::isEqualByDatabaseKeys(
        Attachment(), Attachment(0, 0, 0, AttachmentState::Initial, QString(), 0, QByteArray(), {}, 0, 0)));
}

TEST(AttachmentSetTest, SortedWithoutDuplicates)
{
    // The two records with id 7 are alike, so this does not settle which duplicate is kept.
    const AttachmentSet set({attachment(7), attachment(2), attachment(7)});
    EXPECT_EQ(idsOf(set), (QList<qint64>{2, 7}));
    EXPECT_EQ(set.attachmentIds(), (FlatSet<qint64>{2, 7}));
}

TEST(AttachmentSetTest, InsertReplacesEveryField)
{
    AttachmentSet set({attachment(2), attachment(5), attachment(8)});
    // Differs from the stored record in every field but the id, so the comparison with at(1) shows
    // a whole replacement and not a merge.
    const Attachment changed(5, 31, 41, AttachmentState::ChecksumVerificationOnServerSideMismatch,
                             QStringLiteral("b.txt"), 9, hex("01"), withThumbnail(false), 1, 999);
    set.insert(changed);
    EXPECT_EQ(idsOf(set), (QList<qint64>{2, 5, 8}));
    EXPECT_EQ(set.attachments().at(1), changed);
    // Ids below the first and above the last cover insertion at both ends.
    set.insert(attachment(1));
    set.insert(attachment(9));
    EXPECT_EQ(idsOf(set), (QList<qint64>{1, 2, 5, 8, 9}));
}

TEST(AttachmentSetTest, InsertSetGivesUnionWithTheOtherSetWinning)
{
    AttachmentSet set({attachment(1, QStringLiteral("old")), attachment(4, QStringLiteral("old")),
                       attachment(6, QStringLiteral("old"))});
    // Id 4 collides with a stored one, 5 falls between two and 0 goes in front.
    const AttachmentSet other({attachment(4, QStringLiteral("new")), attachment(5, QStringLiteral("new")),
                               attachment(0, QStringLiteral("new"))});
    set.insert(other);
    QList<QString> names;
    for (const Attachment& a : set)
        names.append(a.fileName());
    EXPECT_EQ(idsOf(set), (QList<qint64>{0, 1, 4, 5, 6}));
    // In the order of ids 0, 1, 4, 5, 6: 4 has the name from the other set, while 1 and 6, found
    // in this set alone, keep theirs.
    EXPECT_EQ(names, (QList<QString>{"new", "old", "new", "new", "old"}));

    // Passing the set to its own insert must not lose or repeat entries while its list is being
    // changed; an empty set must change nothing.
    const AttachmentSet before = set;
    set.insert(set);
    EXPECT_EQ(set, before);
    set.insert(AttachmentSet());
    EXPECT_EQ(set, before);
}

TEST(AttachmentTransferTaskTest, NullRecordsConstructionAndText)
{
    // Default tasks are null and yet Active, so the state alone does not tell a null task from a
    // running one.
    EXPECT_TRUE(AttachmentDownloadTask().isNull());
    EXPECT_EQ(AttachmentDownloadTask().state(), AttachmentDownloadTaskState::Active);
    EXPECT_TRUE(AttachmentDownloadTask().filePathName().isNull());
    EXPECT_EQ(AttachmentDownloadTask().toString(), QStringLiteral("QString AttachmentDownloadTask[Null]"));
    EXPECT_TRUE(AttachmentUploadTask().isNull());
    EXPECT_EQ(AttachmentUploadTask().state(), AttachmentUploadTaskState::Active);
    EXPECT_EQ(AttachmentUploadTask().toString(), QStringLiteral("QString AttachmentUploadTask[Null]"));

    // The space in the path shows that toString prints it without quotes or escapes.
    const AttachmentDownloadTask download(12, QStringLiteral("/tmp/a b.pdf"), AttachmentDownloadTaskState::Completed);
    EXPECT_FALSE(download.isNull());
    EXPECT_EQ(download.attachmentId(), 12);
    EXPECT_EQ(download.filePathName(), QStringLiteral("/tmp/a b.pdf"));
    EXPECT_EQ(download.toString(), QStringLiteral("QString AttachmentDownloadTask[m_attachmentId=12, "
                                                  "m_filePathName=/tmp/a b.pdf, m_state.name()=Completed]"));
    const AttachmentUploadTask upload(13, QStringLiteral("/tmp/c"), AttachmentUploadTaskState::Paused);
    EXPECT_EQ(upload.state(), AttachmentUploadTaskState::Paused);
    EXPECT_EQ(upload.toString(),
              QStringLiteral("QString AttachmentUploadTask[m_attachmentId=13, m_filePathName=/tmp/c, "
                             "m_state.name()=Paused]"));
}
