/*
 * Checks the queue of local data items that holds read times waiting to be sent to the server.
 * Scheduling splits a set of message ids into items of at most a hundred, stores each as a blob
 * and announces it; queries return them in id order, and deleting announces the removed item.
 * Expected blobs and events are built here from the same inputs and compared with what the storage
 * and the recorder hold.
 */
#include "ArgList.h"
#include "EngineTestSupport.h"
#include "LocalDataItemCreatedEngineEvent.h"
#include "LocalDataItemDeletedEngineEvent.h"
#include "LogCapture.h"

#include <QStringList>
#include <gtest/gtest.h>

using engine_test::EngineTest;
using test_support::LogCapture;

namespace {

class LocalDataItemEngineTest : public EngineTest
{
protected:
    LocalDataItemEngine* items() const { return engine()->localDataItemEngine(); }
    // A limit of -1 means no limit.
    QList<LocalDataItem> queued(int limit = -1) const
    {
        return items()->localDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, limit);
    }
};

// Ids rise in steps of three, so they are distinct but not consecutive: idsFrom(1000, 3) gives
// 1000, 1003 and 1006. A count of 0 gives an empty set.
FlatSet<qint64> idsFrom(qint64 first, qint64 count)
{
    QList<qint64> ids;
    for (qint64 i = 0; i < count; ++i)
        ids.append(first + 3 * i);
    return FlatSet<qint64>(ids);
}

// The stored form: the ids ascending, then their read times at the same positions.
QByteArray readTimesBlob(const FlatSet<qint64>& ids, qint64 readUtcMillis)
{
    ArgList args;
    args.appendInt64List(ids.toList());
    args.appendInt64List(QList<qint64>(ids.size(), readUtcMillis));
    return args.data();
}

}  // namespace

TEST_F(LocalDataItemEngineTest, ReadTimesAreQueuedInChunksOfAHundred)
{
    // Both sides of the chunk border are covered: 100 ids fit one item, 101 need a second one for
    // the last id, and 0 ids store nothing and raise no event.
    const struct
    {
        qint64 idCount;
        QList<qint64> chunkSizes;
    } cases[] = {{0, {}}, {1, {1}}, {100, {100}}, {101, {100, 1}}, {250, {100, 100, 50}}};
    qint64 readUtcMillis = 1700000000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idCount);
        // The queue is emptied for each case, and the recorder after it, so that counts start from
        // zero.
        for (const LocalDataItem& item : queued())
            storage()->localDataItemDao()->deleteLocalDataItemByLocalDataItemId(item.localDataItemId());
        recorder()->clear();
        const FlatSet<qint64> ids = idsFrom(1000, c.idCount);
        // A new time for each case makes its blobs differ from those of the case before.
        ++readUtcMillis;

        items()->scheduleSendingTextMessagesReadTimestampsToServer(ids, readUtcMillis);

        const QList<LocalDataItem> stored = queued();
        // This has to stop the test on failure, because the loop below uses the index in
        // chunkSizes too.
        ASSERT_EQ(stored.size(), c.chunkSizes.size());
        QStringList expectedEvents;
        qsizetype position = 0;
        for (qsizetype i = 0; i < stored.size(); ++i) {
            // For 250 ids the position runs 0, 100, 200, so the chunks follow the ascending ids
            // without gap or overlap.
            const LocalDataItem& item = stored.at(i);
            const FlatSet<qint64> chunk = ids.mid(position, c.chunkSizes.at(i));
            position += c.chunkSizes.at(i);
            EXPECT_EQ(item.dataType(), LocalDataItemDataType::TextMessagesReadTimestamps);
            EXPECT_EQ(item.data(), readTimesBlob(chunk, readUtcMillis));
            if (i > 0) {
                EXPECT_GT(item.localDataItemId(), stored.at(i - 1).localDataItemId());
            }
            expectedEvents << LocalDataItemCreatedEngineEvent(item).toString();
        }
        EXPECT_EQ(recorder()->texts(), expectedEvents);
    }
}

TEST_F(LocalDataItemEngineTest, QueriesHonourTheLimit)
{
    items()->scheduleSendingTextMessagesReadTimestampsToServer(idsFrom(1, 250), 5);
    // An item of another type, written past the engine, which must not show up among the three
    // chunks of the 250 ids.
    storage()->localDataItemDao()->insertOrReplaceLocalDataItem(
        LocalDataItem(storage()->localDataItemDao()->nextLocalDataItemId(), LocalDataItemDataType::Undefined, "x"));
    const QList<LocalDataItem> all = queued(-1);
    ASSERT_EQ(all.size(), 3);
    const QList<LocalDataItem> first = queued(1);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first(), all.first());
    EXPECT_EQ(items()->localDataItemsByDataType(LocalDataItemDataType::Undefined, -1).size(), 1);
}

TEST_F(LocalDataItemEngineTest, DeletingAnnouncesTheItemAsItWas)
{
    items()->scheduleSendingTextMessagesReadTimestampsToServer(FlatSet<qint64>{4, 5}, 9);
    // The copy is taken before the deletion, as the event has to carry the item's former content.
    const LocalDataItem item = queued().first();
    recorder()->clear();

    items()->deleteLocalDataItemByLocalDataItemId(item.localDataItemId());
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(recorder()->texts(), QStringList{LocalDataItemDeletedEngineEvent(item).toString()});

    recorder()->clear();
    LogCapture log;
    // Deleting an id that is already gone is silent: no log line and no event.
    items()->deleteLocalDataItemByLocalDataItemId(item.localDataItemId());
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(recorder()->count(), 0);
}
