/*
 * Checks what StorageOperationBracket::deliver does with the writes of a callable that returns,
 * throws a DataLayerException or throws something else. Each test writes users through the storage
 * inside deliver, then looks at the result, the captured log and whether the users can still be
 * found. The storage is a cache over a database file in a temporary directory, which lets one test
 * reopen the file and see what was really kept.
 */
#include "DataLayerException.h"
#include "LogCapture.h"
#include "StorageCache.h"
#include "StorageImpl.h"
#include "StorageOperationBracket.h"
#include "TestUtil.h"
#include "User.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

class StorageOperationBracketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caching storage: a write taken back must leave its cache too.
        m_storage.reset(StorageCache::createImpl(
            new storage_impl::StorageImpl(m_dir.filePath("calyte_server_database_v9.db"), nullptr), nullptr));
    }

    // Each id makes its own user, 1 giving "user1", so a test can tell by id which write survived.
    void write(qint64 id)
    {
        m_storage->userDao()->insertOrReplaceUser(User(id, QStringLiteral("user%1").arg(id), QStringLiteral("hash"),
                                                       UserStatus::Active, false, UserProperties(), 1, 1));
    }

    bool stored(qint64 id) { return !m_storage->userDao()->findUserByUserId(id).isNull(); }

    static DataLayerException failure() { return DataLayerException("place:1", "disk I/O error"); }

    // Members are destroyed in reverse order, so the storage closes its database before the
    // directory holding it is removed. Keep the directory declared first.
    test_support::TempDir m_dir;
    std::unique_ptr<Storage> m_storage;
};

TEST_F(StorageOperationBracketTest, FailedDeliveryIsLoggedOnceUndoneAndTheNextOneServed)
{
    test_support::LogCapture log;
    EXPECT_TRUE(StorageOperationBracket::deliver(m_storage.get(), [&] { write(1); return true; }));
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // as returning void.
    EXPECT_FALSE(StorageOperationBracket::deliver(m_storage.get(), [&]() -> bool {
        write(2);
        throw failure();
    }));
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"\"" + failure().toString() + "\""});
    EXPECT_TRUE(stored(1)) << "an earlier operation's write stays";
    EXPECT_FALSE(stored(2)) << "the failed operation is taken back";

    EXPECT_TRUE(StorageOperationBracket::deliver(m_storage.get(), [&] { write(3); return true; }));
    EXPECT_TRUE(stored(3));
    // The writes kept survive the commit of the turn.
    test_support::processEventsFor(50);
    // The old storage goes first: SetUp() builds the new one before its reset() drops the old,
    // which would leave two open on one file. The reopened storage also starts with a fresh cache.
    m_storage.reset();
    SetUp();
    EXPECT_TRUE(stored(1));
    EXPECT_FALSE(stored(2));
    EXPECT_TRUE(stored(3));
}

TEST_F(StorageOperationBracketTest, NestedFailureTakesBackTheWholeOutermostOperation)
{
    test_support::LogCapture log;
    bool innerResult = true;
    // The outer call still returns true, the result of its own callable, although its writes are
    // undone. True therefore does not prove that the writes were kept if a nested delivery failed.
    EXPECT_TRUE(StorageOperationBracket::deliver(m_storage.get(), [&] {
        write(1);
        innerResult = StorageOperationBracket::deliver(m_storage.get(), [&]() -> bool {
            write(2);
            throw failure();
        });
        // Written after the inner failure, yet it is taken back too: the failure covers the whole
        // outermost operation, not just what preceded it.
        write(3);
        return true;
    }));
    EXPECT_FALSE(innerResult);
    EXPECT_EQ(log.messages(QtCriticalMsg).size(), 1);
    EXPECT_FALSE(stored(1));
    EXPECT_FALSE(stored(2));
    EXPECT_FALSE(stored(3));

    EXPECT_TRUE(StorageOperationBracket::deliver(m_storage.get(), [&] { write(4); return true; }));
    EXPECT_TRUE(stored(4)) << "the failure is forgotten with its operation";
}

TEST_F(StorageOperationBracketTest, WithoutStorageOnlyTheExceptionIsCaught)
{
    test_support::LogCapture log;
    EXPECT_FALSE(StorageOperationBracket::deliver(nullptr, []() -> bool { throw failure(); }));
    EXPECT_EQ(log.count(), 1);
}

// Only the storage's own exception type is turned into false. Others reach the caller, but the
// write made before the throw must not stay.
TEST_F(StorageOperationBracketTest, OtherExceptionsPassThroughWithTheOperationUndone)
{
    EXPECT_THROW(StorageOperationBracket::deliver(m_storage.get(), [&]() -> bool {
        write(1);
        throw std::logic_error("other");
    }),
                 std::logic_error);
    EXPECT_FALSE(stored(1));
}

}  // namespace
