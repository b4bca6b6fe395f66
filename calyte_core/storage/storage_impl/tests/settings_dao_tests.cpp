/*
 * Checks server properties, kept one per type, and local data items, which are selected by type.
 * Most of it concerns items of type StorageCache: storing one creates triggers on the other
 * tables, and the next change to any of those tables deletes it. The tests follow the triggers
 * from creation through firing to removal, and through a failure halfway. Taking a new id counts
 * as such a change, so ids must be drawn before a snapshot item is stored.
 */
#include "LogCapture.h"
#include "StorageTestSupport.h"

using storage_test::StatementTrace;
using storage_test::StorageTest;
using storage_test::thrownMessage;
using storage_test::user;
using test_support::LogCapture;

namespace {

const QString kTriggerCount = QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger'");

class SettingsDaoTest : public StorageTest
{
protected:
    LocalDataItemDao* items() const { return m_storage->localDataItemDao(); }
    ServerPropertyDao* properties() const { return m_storage->serverPropertyDao(); }

    // Draws the id before storing, which has a side effect: with the triggers in place, drawing it
    // deletes any StorageCache item already there. Two calls in a row therefore leave only the
    // second snapshot.
    qint64 storeItem(const LocalDataItemDataType& type, const QByteArray& data = QByteArray("data"))
    {
        const qint64 id = items()->nextLocalDataItemId();
        items()->insertOrReplaceLocalDataItem(LocalDataItem(id, type, data));
        return id;
    }

    bool itemExists(qint64 id) const { return !m_storage->localDataItemDao()->findLocalDataItemByLocalDataItemId(id).isNull(); }
};

}  // namespace

TEST_F(SettingsDaoTest, ServerPropertiesHoldOneRowPerType)
{
    EXPECT_TRUE(properties()->findServerPropertyByServerPropertyType(ServerPropertyType::ServerId).isNull());
    properties()->insertOrReplaceServerProperty(ServerProperty::fromServerId(QByteArray("first")));
    const ServerProperty second = ServerProperty::fromServerId(QByteArray("second"));
    // The second value replaces the first because both have the same type, and the row count below
    // confirms it.
    properties()->insertOrReplaceServerProperty(second);
    EXPECT_EQ(properties()->findServerPropertyByServerPropertyType(ServerPropertyType::ServerId), second);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM SERVER_PROPERTY")), QStringLiteral("1"));
    EXPECT_TRUE(properties()->findServerPropertyByServerPropertyType(ServerPropertyType::SmtpServerOptions).isNull());
}

TEST_F(SettingsDaoTest, ItemsAreSelectedByTypeInIdOrderWithALimit)
{
    const qint64 a = storeItem(LocalDataItemDataType::TextMessagesReadTimestamps, "a");
    const qint64 b = storeItem(LocalDataItemDataType::TextMessagesReadTimestamps, QByteArray());
    // An item of another type between the others, which no selection below may return.
    storeItem(LocalDataItemDataType::Undefined, "other");
    const qint64 c = storeItem(LocalDataItemDataType::TextMessagesReadTimestamps, "c");
    struct Case
    {
        int limit;
        QList<qint64> ids;
    };
    // A negative limit means no limit, while 0 means no items at all. A limit above the number of
    // items returns what there is. Taking the first ones for 1 and 2 shows the order by id.
    const QList<Case> cases{{-1, {a, b, c}}, {-5, {a, b, c}}, {0, {}}, {1, {a}}, {2, {a, b}}, {9, {a, b, c}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        QList<qint64> ids;
        for (const LocalDataItem& item :
             items()->selectLocalDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, c.limit))
            ids.append(item.localDataItemId());
        EXPECT_EQ(ids, c.ids);
    }
    EXPECT_EQ(items()->findLocalDataItemByLocalDataItemId(a),
              LocalDataItem(a, LocalDataItemDataType::TextMessagesReadTimestamps, "a"));
    // Empty data is stored as a valid item; itemExists(b) below tells it apart from a missing one,
    // whose data could look the same.
    EXPECT_TRUE(items()->findLocalDataItemByLocalDataItemId(b).data().isEmpty());
    items()->deleteLocalDataItemByLocalDataItemId(a);
    EXPECT_FALSE(itemExists(a));
    EXPECT_TRUE(itemExists(b));
}

// A snapshot item goes at the first change of any other table, and is committed at once with
// its triggers.
TEST_F(SettingsDaoTest, ASnapshotItemIsDeletedByTheNextChangeOfAnyWatchedTable)
{
    UserDao* users = m_storage->userDao();
    const qint64 kept = storeItem(LocalDataItemDataType::TextMessagesReadTimestamps);
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT count(*) FROM LOCAL_DATA_ITEM")), QStringLiteral("1"));
    // Items of an ordinary type bring no triggers.
    EXPECT_EQ(scalar(kTriggerCount), QStringLiteral("0"));

    const qint64 snapshot = storeItem(LocalDataItemDataType::StorageCache);
    // Triggers are made for the tables found in the schema, so adding a table changes this number.
    EXPECT_EQ(committedScalar(kTriggerCount), QStringLiteral("36"));
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT count(*) FROM LOCAL_DATA_ITEM")), QStringLiteral("2"));
    // The trigger picks items by type alone, 2 being the stored value of StorageCache, so it needs
    // no item id.
    EXPECT_EQ(scalar(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'ON_USER_ROW_INSERT'")),
              QStringLiteral("CREATE TRIGGER ON_USER_ROW_INSERT AFTER INSERT ON USER BEGIN DELETE FROM LOCAL_DATA_ITEM "
                             "WHERE DATA_TYPE = 2;END"));
    // The item table itself must have none, or storing a snapshot would delete it at once.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = "
                                    "'LOCAL_DATA_ITEM'")),
              QStringLiteral("0"));

    struct Case
    {
        const char* name;
        std::function<void()> change;
    };
    // The first three act on the same user and need this order. The last shows that drawing an id,
    // without storing any room, is enough.
    const QList<Case> cases{
        {"insert", [&] { users->insertOrReplaceUser(user(1, QStringLiteral("ada"))); }},
        {"update", [&] { users->insertOrReplaceUser(user(1, QStringLiteral("ada2"))); }},
        {"delete", [&] { users->deleteUserByUserId(1); }},
        {"an id taken", [&] { m_storage->roomDao()->nextRoomId(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the snapshot stored above. Each case deletes its snapshot, so the
        // following ones have to store a new one.
        const qint64 id = items()->findLocalDataItemByLocalDataItemId(snapshot).isNull()
            ? storeItem(LocalDataItemDataType::StorageCache)
            : snapshot;
        ASSERT_TRUE(itemExists(id));
        c.change();
        EXPECT_FALSE(itemExists(id));
        EXPECT_TRUE(itemExists(kept));
        // Firing removes the item but leaves the triggers in place for the next snapshot.
        EXPECT_EQ(scalar(kTriggerCount), QStringLiteral("36"));
    }

    // Two snapshots go together. Their ids are taken first: taking one is a change too.
    const qint64 first = items()->nextLocalDataItemId();
    const qint64 second = items()->nextLocalDataItemId();
    items()->insertOrReplaceLocalDataItem(LocalDataItem(first, LocalDataItemDataType::StorageCache, "1"));
    items()->insertOrReplaceLocalDataItem(LocalDataItem(second, LocalDataItemDataType::StorageCache, "2"));
    EXPECT_TRUE(itemExists(first));
    EXPECT_TRUE(itemExists(second));
    // One change is enough for both, since the triggers delete by type.
    users->insertOrReplaceUser(user(2, QStringLiteral("bob")));
    EXPECT_FALSE(itemExists(first));
    EXPECT_FALSE(itemExists(second));
}

TEST_F(SettingsDaoTest, DeletingTheSnapshotItemsDropsTheTriggers)
{
    storeItem(LocalDataItemDataType::StorageCache);
    // Deleting one item by id leaves the triggers.
    const qint64 byId = storeItem(LocalDataItemDataType::StorageCache);
    items()->deleteLocalDataItemByLocalDataItemId(byId);
    EXPECT_EQ(scalar(kTriggerCount), QStringLiteral("36"));
    // Deleting by type is what drops the triggers along with the items.
    items()->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
    EXPECT_EQ(scalar(kTriggerCount), QStringLiteral("0"));
    EXPECT_TRUE(items()->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1).isEmpty());
    // Repeating it with neither items nor triggers left must not fail.
    items()->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);

    // Inserted by plain SQL, this snapshot row brings no triggers. It survives the change of a
    // user, which proves that none were left to fire.
    database()->exec(QStringLiteral("INSERT INTO LOCAL_DATA_ITEM VALUES (99, 2, x'01')"));
    m_storage->userDao()->insertOrReplaceUser(user(1, QStringLiteral("ada")));
    EXPECT_TRUE(itemExists(99));
}

// A trigger that cannot be created: the item is not stored, and the operation leaves no trigger
// behind, while the turn's earlier operation is committed.
TEST_F(SettingsDaoTest, ASnapshotItemIsStoredOnlyOnceAllItsTriggersExist)
{
    // A table with AUTOINCREMENT brings sqlite_sequence, which takes no trigger.
    database()->exec(QStringLiteral("CREATE TABLE EXTRA (ID INTEGER PRIMARY KEY AUTOINCREMENT)"));
    // A complete first operation, whose row must outlive the undoing of the second.
    m_storage->beginOperation();
    m_storage->userDao()->insertOrReplaceUser(user(1, QStringLiteral("ada")));
    m_storage->endOperation();

    m_storage->beginOperation();
    const qint64 id = items()->nextLocalDataItemId();
    const QString message = thrownMessage(
        [&] { items()->insertOrReplaceLocalDataItem(LocalDataItem(id, LocalDataItemDataType::StorageCache, "snapshot")); });
    // The message names the statement that failed, so the error is known to come from the trigger
    // on sqlite_sequence and not from the item.
    EXPECT_TRUE(message.startsWith(QStringLiteral("SQL logic error; CREATE TRIGGER IF NOT EXISTS ON_sqlite_sequence_ROW_INSERT")))
        << message.toStdString();
    EXPECT_FALSE(itemExists(id));
    // Also takes back the triggers that were created before the one that failed.
    m_storage->undoOperation();

    EXPECT_EQ(scalar(kTriggerCount), QStringLiteral("0"));
    // The id drawn in the undone operation is not handed out again: the counter goes on from it.
    EXPECT_EQ(items()->nextLocalDataItemId(), id + 1);
    // The commit happens later, so the test waits until the user is visible and only then checks
    // that neither triggers nor items were committed.
    ASSERT_TRUE(test_support::waitFor([&] { return committedScalar(QStringLiteral("SELECT count(*) FROM USER")) == "1"; }));
    EXPECT_EQ(committedScalar(kTriggerCount), QStringLiteral("0"));
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT count(*) FROM LOCAL_DATA_ITEM")), QStringLiteral("0"));
}
