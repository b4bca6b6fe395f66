#include "AttachmentCache.h"
#include "AttachmentDownloadTaskCache.h"
#include "AttachmentUploadTaskCache.h"
#include "LogCapture.h"
#include "StorageTestSupport.h"

using storage_cache_impl::AttachmentCache;
using storage_cache_impl::AttachmentDownloadTaskCache;
using storage_cache_impl::AttachmentHash;
using storage_cache_impl::AttachmentSummaryChecksumCache;
using storage_cache_impl::AttachmentUploadTaskCache;
using storage_test::attachment;
using storage_test::idsOf;
using storage_test::pagedChecksum;
using storage_test::pairsOf;
using storage_test::StatementTrace;
using storage_test::StorageTest;
using test_support::LogCapture;

namespace {

using Pairs = QList<QPair<qint64, qint64>>;

const QString kSelectById = QStringLiteral("SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID = ?");

// Text messages 1 and 2 in room 1, 3 in room 2, with attachments 1, 2 (message 1) and 4 (message 3).
class AttachmentCacheTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        addUsersAndRooms(1, 2);
        database()->exec(QStringLiteral("INSERT INTO TEXT_MESSAGE VALUES (1, 1, 1, 0, 0, 1, 'a', x'', 1, 1), "
                                        "(2, 1, 1, 0, 0, 1, 'b', x'', 2, 2), (3, 1, 2, 0, 0, 1, 'c', x'', 3, 3)"));
        for (const Attachment& a : {attachment(1, 1, 1, 101), attachment(2, 1, 1, 202), attachment(4, 3, 2, 404)})
            dao()->insertAttachment(a);
    }

    AttachmentDao* dao() const { return m_storage->attachmentDao(); }

    // Statements that read attachment rows, whatever their form.
    static int reads(const StatementTrace& trace) { return trace.countStartingWith(QStringLiteral("SELECT")); }
};

}  // namespace

TEST_F(AttachmentCacheTest, SingleReadsAreServedFromMemoryAndMissesAskAgain)
{
    AttachmentCache cache(dao());
    StatementTrace trace(database());
    EXPECT_EQ(cache.findAttachmentByAttachmentId(1), dao()->findAttachmentByAttachmentId(1));
    trace.clear();
    EXPECT_EQ(cache.findAttachmentByAttachmentId(1).fileName(), attachment(1, 1, 1, 101).fileName());
    EXPECT_EQ(reads(trace), 0);

    EXPECT_TRUE(cache.findAttachmentByAttachmentId(3).isNull());
    EXPECT_TRUE(cache.findAttachmentByAttachmentId(3).isNull());
    EXPECT_EQ(trace.count(kSelectById), 2);

    // Ids without a row are left out; each miss is one single-row read.
    trace.clear();
    EXPECT_EQ(idsOf(cache.selectAttachmentsByAttachmentIds({1, 2, 3, 4})), QStringLiteral("1,2,4"));
    EXPECT_EQ(trace.count(kSelectById), 3);
    EXPECT_EQ(reads(trace), 3);
    EXPECT_EQ(cache.toString(),
              QStringLiteral("AttachmentCache[m_attachmentHash=AttachmentHash[m_hash.size()=3, m_textMessageIdToAttachmentIdsMap.size()=0], "
                             "m_attachmentIdToLastModifiedCache.size()=0, m_attachmentSummaryChecksumCache.size()=0]"));
}

TEST_F(AttachmentCacheTest, TheLeastRecentlyUsedAttachmentIsEvictedAndItsMessageKeepsItsIdSet)
{
    for (qint64 id = 10; id < 10 + AttachmentHash::kCapacity; ++id)
        dao()->insertAttachment(attachment(id, 2, 1, id));
    AttachmentCache cache(dao());
    const AttachmentHash& hash = cache.attachmentHash();

    // Message 1's attachments first, then 1024 others: 1 goes, 2 was used again and stays.
    EXPECT_EQ(idsOf(cache.selectAttachmentsByTextMessageId(1)), QStringLiteral("1,2"));
    for (qint64 id = 10; id < 10 + AttachmentHash::kCapacity - 1; ++id) {
        if (id == 500)
            cache.findAttachmentByAttachmentId(2);
        cache.findAttachmentByAttachmentId(id);
    }
    EXPECT_FALSE(hash.holds(1));
    EXPECT_TRUE(hash.holds(2));
    EXPECT_TRUE(hash.holds(10));

    // The id set of message 1 is still known: only the evicted attachment is read again, by id.
    StatementTrace trace(database());
    EXPECT_EQ(idsOf(cache.selectAttachmentsByTextMessageId(1)), QStringLiteral("1,2"));
    EXPECT_EQ(trace.statements().size(), 1);
    EXPECT_EQ(trace.count(kSelectById), 1);
}

TEST_F(AttachmentCacheTest, WritesDropWhatTheyTouchAndPatchTheHeldRoomMaps)
{
    AttachmentCache cache(dao());
    // An empty id set is remembered too.
    EXPECT_TRUE(cache.selectAttachmentsByTextMessageId(2).isEmpty());
    StatementTrace trace(database());
    EXPECT_TRUE(cache.selectAttachmentsByTextMessageId(2).isEmpty());
    EXPECT_EQ(reads(trace), 0);

    EXPECT_EQ(pairsOf(cache.attachmentIdToLastModifiedMap(1)), Pairs({{1, 101}, {2, 202}}));
    const QByteArray room1Before = cache.attachmentSummaryChecksum(1, 1);
    EXPECT_EQ(room1Before, pagedChecksum({{1, 101}, {2, 202}}, 1));
    EXPECT_EQ(cache.attachmentSummaryChecksum(2, 5), pagedChecksum({{4, 404}}, 5));

    cache.insertAttachment(attachment(3, 2, 1, 303));
    EXPECT_EQ(idsOf(cache.selectAttachmentsByTextMessageId(2)), QStringLiteral("3"));
    EXPECT_EQ(pairsOf(cache.attachmentIdToLastModifiedMap(1)),
              Pairs({{1, 101}, {2, 202}, {3, 303}}));
    EXPECT_EQ(cache.attachmentSummaryChecksum(1, 1), pagedChecksum({{1, 101}, {2, 202}, {3, 303}}, 1));

    // A move to another message and room drops both messages and both rooms' checksums and moves
    // the id between the held maps.
    EXPECT_EQ(idsOf(cache.selectAttachmentsByTextMessageId(3)), QStringLiteral("4"));
    cache.updateAttachment(attachment(2, 3, 2, 999));
    EXPECT_EQ(idsOf(cache.selectAttachmentsByTextMessageId(1)), QStringLiteral("1"));
    EXPECT_EQ(idsOf(cache.selectAttachmentsByTextMessageId(3)), QStringLiteral("2,4"));
    EXPECT_EQ(cache.findAttachmentByAttachmentId(2).lastModifiedUtcMillis(), 999);
    EXPECT_EQ(pairsOf(cache.attachmentIdToLastModifiedMap(1)), Pairs({{1, 101}, {3, 303}}));
    EXPECT_EQ(pairsOf(cache.attachmentIdToLastModifiedMap(2)), Pairs({{2, 999}, {4, 404}}));
    EXPECT_EQ(cache.attachmentSummaryChecksum(1, 1), pagedChecksum({{1, 101}, {3, 303}}, 1));
    EXPECT_EQ(cache.attachmentSummaryChecksum(2, 5), pagedChecksum({{2, 999}, {4, 404}}, 5));
    EXPECT_EQ(cache.attachmentIdToLastModifiedMap(2), dao()->attachmentIdToLastModifiedMap(2));

    // Ranges come from the held map.
    trace.clear();
    EXPECT_TRUE(cache.attachmentIdToLastModifiedMap(2, EntityIdRange()).isEmpty());
    EXPECT_TRUE(cache.attachmentIdToLastModifiedMap(2, EntityIdRange(4, 2)).isEmpty());
    EXPECT_EQ(cache.attachmentIdToLastModifiedMap(2, EntityIdRange(1, 100)), cache.attachmentIdToLastModifiedMap(2));
    EXPECT_EQ(pairsOf(cache.attachmentIdToLastModifiedMap(2, EntityIdRange(3, 4))),
              Pairs({{4, 404}}));
    EXPECT_EQ(reads(trace), 0);

    cache.deleteAttachmentByAttachmentId(4);
    EXPECT_TRUE(dao()->findAttachmentByAttachmentId(4).isNull());
    EXPECT_EQ(idsOf(cache.selectAttachmentsByTextMessageId(3)), QStringLiteral("2"));
    EXPECT_EQ(cache.attachmentSummaryChecksum(2, 5), pagedChecksum({{2, 999}}, 5));

    // A delete by message drops everything cached.
    cache.deleteAttachmentsByTextMessageId(2);
    EXPECT_EQ(cache.toString(),
              QStringLiteral("AttachmentCache[m_attachmentHash=AttachmentHash[m_hash.size()=0, m_textMessageIdToAttachmentIdsMap.size()=0], "
                             "m_attachmentIdToLastModifiedCache.size()=0, m_attachmentSummaryChecksumCache.size()=0]"));
    EXPECT_EQ(pairsOf(cache.attachmentIdToLastModifiedMap(1)), Pairs({{1, 101}}));
    EXPECT_EQ(cache.attachmentSummaryChecksum(1, 2), dao()->attachmentSummaryChecksum(1, 2));
}

TEST_F(AttachmentCacheTest, WritesOfAttachmentsThatAreNotStored)
{
    AttachmentCache cache(dao());
    StatementTrace trace(database());
    LogCapture log;
    cache.updateAttachment(attachment(7, 1, 1, 1));
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Attachment not found by attachmentId 7")));
    cache.deleteAttachmentByAttachmentId(8);
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("UPDATE")), 0);
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("DELETE")), 0);
    EXPECT_EQ(dao()->attachmentCount(), 3);
    EXPECT_EQ(cache.attachmentCount(), 3);

    // A failed insert leaves the held map as it was.
    cache.attachmentIdToLastModifiedMap(1);
    EXPECT_FALSE(storage_test::thrownMessage([&] { cache.insertAttachment(attachment(1, 1, 1, 5)); }).isEmpty());
    EXPECT_EQ(pairsOf(cache.attachmentIdToLastModifiedMap(1)), Pairs({{1, 101}, {2, 202}}));
}

TEST_F(AttachmentCacheTest, ARoomKeepsABoundedNumberOfPageSizes)
{
    AttachmentCache cache(dao());
    for (int pageSize = 1; pageSize <= AttachmentSummaryChecksumCache::kMaxPageSizesPerRoom; ++pageSize)
        cache.attachmentSummaryChecksum(1, pageSize);
    cache.attachmentSummaryChecksum(1, 1);  // now the most recently used
    cache.attachmentSummaryChecksum(1, 100);  // drops page size 2

    StatementTrace trace(database());
    database()->exec(QStringLiteral("UPDATE ATTACHMENT SET LAST_MODIFIED_UTC_MILLIS = 7"));  // around the cache
    EXPECT_EQ(cache.attachmentSummaryChecksum(1, 1), pagedChecksum({{1, 101}, {2, 202}}, 1));
    EXPECT_EQ(cache.attachmentSummaryChecksum(1, 3), pagedChecksum({{1, 101}, {2, 202}}, 3));
    // Recomputed from the held room map, not the database.
    EXPECT_EQ(cache.attachmentSummaryChecksum(1, 2), pagedChecksum({{1, 101}, {2, 202}}, 2));
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("SELECT")), 0);
}

TEST_F(AttachmentCacheTest, TaskCachesLoadTheWholeTableOnce)
{
    AttachmentUploadTaskDao* uploadDao = m_storage->attachmentUploadTaskDao();
    uploadDao->insertOrReplaceAttachmentUploadTask(AttachmentUploadTask(2, QStringLiteral("/b"), AttachmentUploadTaskState::Paused));
    AttachmentUploadTaskCache uploads(uploadDao);
    EXPECT_EQ(uploads.toString(), QStringLiteral("AttachmentUploadTaskCache[0]"));
    uploads.insertOrReplaceAttachmentUploadTask(AttachmentUploadTask(1, QStringLiteral("/a"), AttachmentUploadTaskState::Active));
    EXPECT_EQ(uploads.toString(), QStringLiteral("AttachmentUploadTaskCache[2]"));
    QStringList paths;
    for (const AttachmentUploadTask& task : uploads.selectAllAttachmentUploadTasks())
        paths << task.filePathName();
    EXPECT_EQ(paths, QStringList({QStringLiteral("/a"), QStringLiteral("/b")}));

    StatementTrace trace(database());
    EXPECT_TRUE(uploads.findAttachmentUploadTaskByAttachmentId(4).isNull());
    uploads.deleteAttachmentUploadTaskByAttachmentId(2);
    EXPECT_TRUE(uploads.findAttachmentUploadTaskByAttachmentId(2).isNull());
    EXPECT_TRUE(uploadDao->findAttachmentUploadTaskByAttachmentId(2).isNull());
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("SELECT")), 1);  // the DAO's own find above

    uploadDao->insertOrReplaceAttachmentUploadTask(AttachmentUploadTask(4, QStringLiteral("/d"), AttachmentUploadTaskState::Active));
    EXPECT_TRUE(uploads.findAttachmentUploadTaskByAttachmentId(4).isNull());
    uploads.clear();
    EXPECT_EQ(uploads.findAttachmentUploadTaskByAttachmentId(4).filePathName(), QStringLiteral("/d"));

    AttachmentDownloadTaskCache downloads(m_storage->attachmentDownloadTaskDao());
    downloads.insertOrReplaceAttachmentDownloadTask(
        AttachmentDownloadTask(1, QStringLiteral("/x"), AttachmentDownloadTaskState::Active));
    downloads.insertOrReplaceAttachmentDownloadTask(
        AttachmentDownloadTask(1, QStringLiteral("/y"), AttachmentDownloadTaskState::Active));
    EXPECT_EQ(downloads.selectAllAttachmentDownloadTasks().size(), 1);
    EXPECT_EQ(downloads.findAttachmentDownloadTaskByAttachmentId(1).filePathName(), QStringLiteral("/y"));
    EXPECT_EQ(downloads.toString(), QStringLiteral("AttachmentDownloadTaskCache[1]"));
}

TEST_F(AttachmentCacheTest, AFailedFirstReadLeavesTheRoomNotHeld)
{
    AttachmentCache cache(dao());
    database()->exec(QStringLiteral("ALTER TABLE ATTACHMENT RENAME TO ATTACHMENT_AWAY"));
    EXPECT_FALSE(storage_test::thrownMessage([&] { cache.attachmentIdToLastModifiedMap(1); }).isEmpty());
    EXPECT_EQ(cache.toString(),
              QStringLiteral("AttachmentCache[m_attachmentHash=AttachmentHash[m_hash.size()=0, m_textMessageIdToAttachmentIdsMap.size()=0], "
                             "m_attachmentIdToLastModifiedCache.size()=0, m_attachmentSummaryChecksumCache.size()=0]"));
    database()->exec(QStringLiteral("ALTER TABLE ATTACHMENT_AWAY RENAME TO ATTACHMENT"));
    EXPECT_EQ(pairsOf(cache.attachmentIdToLastModifiedMap(1)), Pairs({{1, 101}, {2, 202}}));
}
