/*
 * Tests how the cache stack saves some of its contents as one snapshot row at shutdown, loads it
 * at the next start and drops it when a later write makes it stale. A restart has a fixed order:
 * unwrap() saves and destroys the cache, open() opens the bare storage, the test alters the file,
 * and wrap() builds the cache again and loads. Loading deletes the row whether or not it can be
 * read, and a snapshot that fails leaves the text message caches empty. The last test turns to
 * operations that are undone and compares the cached answers with the tables.
 */
#include "ArgList.h"
#include "CacheTestSupport.h"
#include "LogCapture.h"

#include <QCryptographicHash>

using storage_cache_test::kEmptyTextMessageCache;
using storage_cache_test::StorageCacheTest;
using storage_test::describe;
using storage_test::idsOf;
using storage_test::relation;
using storage_test::StatementTrace;
using storage_test::user;
using test_support::LogCapture;

namespace {

const QString kSnapshotCount = QStringLiteral("SELECT count(*) FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = 2");
// Counts the triggers of the whole schema. They come with a snapshot, so 0 after a load means that
// they went with it.
const QString kTriggerCount = QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger'");
const QString kCannotLoad = QStringLiteral("Can't deserialize StorageCacheImpl, app start may slow down");

// Text and times follow from the id, so messages can be told apart: message 2 has the text m2 and
// the times 20 and 21.
TextMessage message(qint64 id, qint64 userId, qint64 roomId, qint64 parentId = 0)
{
    return TextMessage(id, userId, roomId, parentId, TextMessageType::Regular, TextMarkupType::TextPlain,
                       QStringLiteral("m%1").arg(id), TextMessageProperties(), id * 10, id * 10 + 1);
}

// Builds a stored snapshot by hand in its fixed order: version, payload, checksum. The checksum is
// passed in, not computed, so that a case can supply one that does not match.
QByteArray record(qint16 version, const QByteArray& payload, const QByteArray& checksum)
{
    ArgList args;
    args.appendInt16(version);
    args.appendByteArray(payload);
    args.appendByteArray(checksum);
    return args.data();
}

// "id:time id:time"
QString textOf(const EntityIdToLastModifiedMap& map)
{
    QStringList texts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        texts << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    return texts.join(QLatin1Char(' '));
}

QByteArray sha1(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// Users 1 to 3 and rooms 1 and 2; users 1 and 2 belong to room 1.
class StorageCacheSnapshotTest : public StorageCacheTest
{
protected:
    void SetUp() override
    {
        // Has to come first, because the lines below already write through the cache.
        StorageCacheTest::SetUp();
        addUsersAndRooms(3, 2);
        for (qint64 userId : {1, 2})
            m_cache->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(relation(userId, 1));
    }

    // Fills the three saved caches: unread summaries of users 1 and 2, the charts and checksums of
    // room 1.
    void fillSavedCaches()
    {
        // Both summaries are loaded before the messages exist, so the inserts have to carry them
        // along. User 2's is not asked for again, yet two summaries are found after the restart.
        messages()->unreadTextMessagesSummaryByUserId(1);
        messages()->unreadTextMessagesSummaryByUserId(2);
        messages()->insertTextMessage(message(1, 1, 1));
        messages()->insertTextMessage(message(2, 2, 1, 1));
        messages()->discussionChartByRoomId(1);
        messages()->textMessageSummaryChecksum(1, 1);
        // A second checksum of room 1 joins the entry of the first: the cache counts one entry for
        // the room, not two.
        messages()->textMessageSummaryChecksum(1, 50);
    }

    QByteArray storedSnapshot() const
    {
        SQLiteStatementWrapper select(QStringLiteral("SELECT DATA FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = 2"), database());
        return select.nextRow() ? select.nextByteArray() : QByteArray();
    }

    void storeSnapshot(qint64 id, const QByteArray& data) const
    {
        // Goes past the DAO so that a test can choose the id and store bytes that are no snapshot.
        // Writing to this table does not drop a snapshot saved earlier, so the two can lie side by
        // side.
        SQLiteStatementWrapper insert(QStringLiteral("INSERT OR REPLACE INTO LOCAL_DATA_ITEM VALUES (?, 2, ?)"),
                                      database());
        insert.bind(id);
        insert.bind(data);
        insert.exec();
    }

    // Saves the snapshot, then lets change() alter the file before the next start.
    void restartWith(const std::function<void()>& change)
    {
        // change() runs on the storage with no cache around it, so what it writes is seen by a
        // cache only through the load in wrap().
        unwrap();
        open();
        change();
        wrap();
    }
};

}  // namespace

TEST_F(StorageCacheSnapshotTest, TheSavedCachesComeBackAfterARestartWithoutReadingTheMessages)
{
    fillSavedCaches();
    const QString unread1 = describe(messages()->unreadTextMessagesSummaryByUserId(1));
    const DiscussionChart chart = messages()->discussionChartByRoomId(1);
    const QByteArray checksum = messages()->textMessageSummaryChecksum(1, 50);
    EXPECT_EQ(unread1, QStringLiteral("1:1,2"));

    LogCapture log;
    restartWith([&] {
        EXPECT_EQ(scalar(kSnapshotCount), QStringLiteral("1"));
        EXPECT_NE(scalar(kTriggerCount), QStringLiteral("0"));
    });
    // The order counts: the snapshot is complete before the cache is destroyed, and loading
    // belongs to the next start.
    EXPECT_EQ(log.messages(QtDebugMsg),
              QStringList({QStringLiteral("🔥 SAVING CACHE"), QStringLiteral("🔥 CACHE SAVED"),
                           QStringLiteral("🔥 CACHE DESTROYED"), QStringLiteral("🔥 LOADING CACHE"),
                           QStringLiteral("🔥 CACHE LOADED")}));
    EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty());
    // Read and deleted, with its triggers.
    EXPECT_EQ(scalar(kSnapshotCount), QStringLiteral("0"));
    EXPECT_EQ(scalar(kTriggerCount), QStringLiteral("0"));
    // Three of the caches are saved: two summaries, the checksums of one room and one chart. The
    // others start again at 0.
    EXPECT_EQ(messages()->toString(),
              QStringLiteral("TextMessageCache[m_textMessageHash.size()=0, m_textMessageIdToLastModifiedCache.size()=0, "
                             "m_unreadTextMessagesSummaryCache.size()=2, m_textMessageSummaryChecksumCache.size()=1, "
                             "m_userIdsByRoomIdCache.size()=0, m_discussionChartCache.size()=1, "
                             "m_issueChartCache.size()=0]"));

    // Opened after the load, so anything it records is a read that the snapshot failed to spare.
    StatementTrace trace(database());
    EXPECT_EQ(describe(messages()->unreadTextMessagesSummaryByUserId(1)), unread1);
    EXPECT_EQ(messages()->discussionChartByRoomId(1), chart);
    EXPECT_EQ(messages()->textMessageSummaryChecksum(1, 50), checksum);
    EXPECT_TRUE(trace.statements().isEmpty()) << qPrintable(trace.statements().join(QLatin1Char('\n')));
}

TEST_F(StorageCacheSnapshotTest, ASnapshotThatDoesNotReadLeavesEveryCacheEmptyAndIsGone)
{
    fillSavedCaches();
    unwrap();
    open();
    // The payload comes from a real snapshot, so a case built on it fails only for the part that
    // the case breaks.
    const QByteArray saved = storedSnapshot();
    ArgList savedArgs;
    ASSERT_TRUE(ArgList::fromByteArray(saved, &savedArgs));
    QByteArray payload;
    ASSERT_TRUE(savedArgs.getByteArray(1, &payload));
    QByteArray changedPayload = payload;
    // Flips one bit of the middle byte. The length stays the same, but the checksum of the old
    // payload no longer fits.
    changedPayload[changedPayload.size() / 2] = char(changedPayload.at(changedPayload.size() / 2) ^ 0x01);
    ArgList twoParts;
    // A payload has three parts. This one ends after two but gets a matching checksum, so the
    // failure comes from the missing part.
    twoParts.appendByteArray(QByteArray());
    twoParts.appendByteArray(QByteArray());
    ArgList withoutChecksum;
    // Version and payload are in order, so reading gets as far as index 2 and stops there.
    withoutChecksum.appendInt16(1);
    withoutChecksum.appendByteArray(payload);
    ArgList badUnreadPart;
    // The checksum is taken over this payload and matches, so the failure has to be noticed while
    // the first part is read.
    badUnreadPart.appendByteArray(QByteArray("\x18"));
    badUnreadPart.appendByteArray(QByteArray());
    badUnreadPart.appendByteArray(QByteArray());
    close();

    struct Case
    {
        const char* what;
        QByteArray data;
        QString log;
    };
    // A case with an empty log text is checked for the general message alone. The shorter checksum
    // is the right one cut from 20 bytes to 19: a matching beginning is not enough.
    const QList<Case> cases{
        {"one byte of the payload changed", record(1, changedPayload, sha1(payload)), QStringLiteral("Checksum mismatch")},
        {"a shorter checksum", record(1, payload, sha1(payload).left(19)), QStringLiteral("Checksum mismatch")},
        {"version 2", record(2, payload, sha1(payload)), QStringLiteral("Wrong serialization version: 2, 1 expected")},
        {"no list", QByteArray("\x07\x01"), QString()},
        {"no checksum", withoutChecksum.data(), QStringLiteral("Cannot read QByteArray by index 2")},
        {"a payload of two parts", record(1, twoParts.data(), sha1(twoParts.data())), QString()},
        {"an unread part that does not read", record(1, badUnreadPart.data(), sha1(badUnreadPart.data())), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // The id 99 lies above those the counter has given out, so the case is the one read, even
        // in the first round, where the real snapshot is still in the file.
        restartWith([&] { storeSnapshot(99, c.data); });
        EXPECT_TRUE(log.contains(QtCriticalMsg, kCannotLoad));
        if (!c.log.isEmpty()) {
            EXPECT_TRUE(log.contains(QtCriticalMsg, c.log));
        }
        EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("🔥 CACHE LOADED")));
        EXPECT_EQ(messages()->toString(), kEmptyTextMessageCache);
        EXPECT_EQ(scalar(kSnapshotCount), QStringLiteral("0"));
        // Only the next case's snapshot is to be found at the next start.
        unwrap();
        open();
        // unwrap() has just saved the empty caches as a snapshot of their own, which has to go
        // too.
        m_storage->localDataItemDao()->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
        close();
    }
}

TEST_F(StorageCacheSnapshotTest, OfTwoStoredSnapshotsTheLaterIsReadAndBothAreDeleted)
{
    fillSavedCaches();
    LogCapture log;
    // Ids of the counter start at 1.
    restartWith([&] { storeSnapshot(0, QByteArray("no snapshot")); });
    EXPECT_FALSE(log.contains(QtCriticalMsg, kCannotLoad));
    EXPECT_NE(messages()->toString(), kEmptyTextMessageCache);
    EXPECT_EQ(scalar(kSnapshotCount), QStringLiteral("0"));

    // The restored caches are saved again, and an unreadable row is put after them. It alone is
    // tried: the good snapshot before it is no fallback. The log spans both restarts, so the check
    // that it holds no error had to come before this.
    restartWith([&] { storeSnapshot(1000, QByteArray("no snapshot")); });
    EXPECT_TRUE(log.contains(QtCriticalMsg, kCannotLoad));
    EXPECT_EQ(messages()->toString(), kEmptyTextMessageCache);
    EXPECT_EQ(scalar(kSnapshotCount), QStringLiteral("0"));
}

TEST_F(StorageCacheSnapshotTest, AnEmptyCacheSavesThreeEmptyPartsThatLoad)
{
    // SetUp() wrote through the cache, so it is cleared to leave nothing to save.
    m_cache->clearCache();
    unwrap();
    open();
    ArgList emptyParts;
    for (int i = 0; i < 3; ++i)
        emptyParts.appendByteArray(QByteArray());
    // Pins the stored format byte for byte: version 1, three empty parts and the SHA-1 of that
    // payload. Having nothing to save still gives a snapshot that loads without an error.
    EXPECT_EQ(storedSnapshot(), record(1, emptyParts.data(), sha1(emptyParts.data())));
    LogCapture log;
    wrap();
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("🔥 CACHE LOADED")));
    EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty());
}

TEST_F(StorageCacheSnapshotTest, AWriteBetweenSaveAndStartLeavesNoSnapshot)
{
    fillSavedCaches();
    LogCapture log;
    std::unique_ptr<StatementTrace> trace;
    restartWith([&] {
        // Made on the bare storage, so no cache can drop the snapshot and the triggers in the
        // database have to. Reopening shows that the removal has reached the file.
        m_storage->userDao()->insertOrReplaceUser(user(1, QStringLiteral("renamed")));
        close();
        open();
        // Created inside the change so that it also sees what wrap() does, and held by a pointer
        // outside so that it can be read afterwards.
        trace = std::make_unique<StatementTrace>(database());
    });
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("🔥 CACHE IS EMPTY")));
    EXPECT_FALSE(log.contains(QtDebugMsg, QStringLiteral("🔥 CACHE LOADED")));
    // With no row found there is nothing to delete at the start.
    EXPECT_EQ(trace->countStartingWith(QStringLiteral("DELETE")), 0);
    trace.reset();
    EXPECT_EQ(messages()->toString(), kEmptyTextMessageCache);
    EXPECT_EQ(m_cache->userDao()->findUserByUserId(1).userName(), QStringLiteral("renamed"));

    // A snapshot saved during the run goes at the next write as well.
    m_cache->saveCache();
    EXPECT_EQ(committedScalar(kSnapshotCount), QStringLiteral("1"));
    messages()->insertTextMessage(message(3, 1, 2));
    EXPECT_EQ(scalar(kSnapshotCount), QStringLiteral("0"));
}

TEST_F(StorageCacheSnapshotTest, ASaveThatFailsAtShutdownIsLoggedAndTheStackStillGoes)
{
    fillSavedCaches();
    // With its table renamed away the save fails in SQL. The error has to be logged and not
    // thrown, since the shutdown must still destroy the cache and keep the two messages.
    database()->exec(QStringLiteral("ALTER TABLE LOCAL_DATA_ITEM RENAME TO LOCAL_DATA_ITEM_AWAY"));
    LogCapture log;
    unwrap();
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("DataLayerException")));
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("🔥 CACHE DESTROYED")));
    // What the turn wrote before was committed by the storage.
    open();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM TEXT_MESSAGE")), QStringLiteral("2"));
    wrap();
}

// An operation that fails takes back its own writes in the database; afterwards every cache
// answers what the tables hold, the writes of earlier operations included.
TEST_F(StorageCacheSnapshotTest, AfterAnOperationIsTakenBackEveryCacheAnswersTheTables)
{
    messages()->insertTextMessage(message(1, 1, 1));
    m_cache->beginOperation();
    // Belongs to an operation that ended well, so the undo further down must leave this name
    // alone.
    m_cache->userDao()->insertOrReplaceUser(user(3, QStringLiteral("kept")));
    m_cache->endOperation();

    // Every cache loaded before the failing operation.
    auto readAll = [&](Storage* storage) {
        // Cache and tables are asked the same questions through the same interface. The ranges run
        // past the existing rows, to user 4, room 3 and messages 2 and 3, so that answers for
        // missing rows are compared too.
        QStringList reads;
        for (qint64 userId = 1; userId <= 4; ++userId) {
            reads << storage->userDao()->findUserByUserId(userId).userName()
                  << describe(storage->textMessageDao()->unreadTextMessagesSummaryByUserId(userId))
                  << storage_test::keysOf(storage->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(userId));
        }
        for (qint64 roomId = 1; roomId <= 3; ++roomId) {
            reads << storage->roomDao()->findRoomByRoomId(roomId).roomName()
                  << storage->textMessageDao()->textMessageSummaryChecksum(roomId, 2).toHex()
                  << idsOf(storage->textMessageDao()->selectUserIdsWhoCreatedTextMessagesInRoom(roomId))
                  << textOf(storage->textMessageDao()->textMessageIdToLastModifiedMap(roomId))
                  << idsOf(storage->textMessageDao()->discussionChartByRoomId(roomId).topLevelTextMessageIds());
        }
        for (qint64 id = 1; id <= 3; ++id)
            reads << storage->textMessageDao()->findTextMessageByTextMessageId(id).toString();
        return reads;
    };
    const QStringList before = readAll(m_cache.get());
    EXPECT_EQ(before, readAll(m_storage.get()));

    m_cache->beginOperation();
    bool failed = false;
    try {
        // The writes add and change users, add a room, add and delete a relation, and move message
        // 1 from room 1 to room 2, so lookups by id as well as answers computed for a room have
        // something to take back.
        m_cache->userDao()->insertOrReplaceUser(user(4, QStringLiteral("gone")));
        m_cache->userDao()->insertOrReplaceUser(user(1, QStringLiteral("renamed")));
        m_cache->roomDao()->insertOrReplaceRoom(storage_test::room(3, QStringLiteral("three")));
        m_cache->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(relation(3, 1));
        m_cache->userToRoomRelationDao()->deleteUserToRoomRelationByUserIdAndRoomId(2, 1);
        messages()->insertTextMessage(message(2, 3, 1));
        messages()->updateTextMessage(message(1, 1, 2));
        messages()->insertTextMessage(message(3, 1, 99));  // no such room
        m_cache->endOperation();
    } catch (const DataLayerException&) {
        failed = true;
        // The throw skips endOperation(), so the operation is still open and is ended here by
        // taking it back.
        m_cache->undoOperation();
    }
    ASSERT_TRUE(failed);
    // Both checks are needed: agreement with the tables would also hold if cache and tables had
    // both kept the failed writes, and the comparison with the first reading rules that out.
    EXPECT_EQ(readAll(m_cache.get()), readAll(m_storage.get()));
    EXPECT_EQ(readAll(m_cache.get()), before);
}
