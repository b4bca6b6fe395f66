#include "Storage.h"
#include "TestUtil.h"
#include "UserToRoomRelationBundle.h"

#include <QMap>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace {

// The vtable slot of a virtual member function. In the Itanium C++ ABI a pointer to a virtual
// member holds 1 plus the byte offset of its slot.
template <typename Member>
qsizetype slotOf(Member member)
{
    static_assert(std::is_member_function_pointer_v<Member>);
    struct Raw
    {
        quintptr ptr;
        qptrdiff adjustment;
    };
    static_assert(sizeof(Member) == sizeof(Raw));
    Raw raw;
    std::memcpy(&raw, &member, sizeof raw);
    if ((raw.ptr & 1) == 0)
        return -1;
    return qsizetype((raw.ptr - 1) / sizeof(void*));
}

template <typename... Members>
QList<qsizetype> slotsOf(Members... members)
{
    return {slotOf(members)...};
}

QList<qsizetype> consecutiveFrom(qsizetype first, qsizetype count)
{
    QList<qsizetype> slotIndexes;
    for (qsizetype i = 0; i < count; ++i)
        slotIndexes.append(first + i);
    return slotIndexes;
}

struct QObjectProbe : QObject
{
    static qsizetype lastQObjectSlot() { return slotOf(&QObjectProbe::disconnectNotify); }
};

// ---- In-memory DAOs for the records a caller below works with.

class MemoryUserDao : public UserDao
{
public:
    long long nextUserId() override { return ++m_lastId; }
    void insertOrReplaceUser(User const& user) override { m_users.insert(user); }
    void deleteUserByUserId(long long userId) override { m_users.removeByUserId(userId); }
    User findUserByUserId(long long userId) override { return m_users.findByUserId(userId); }
    User findUserByUserName(QString const& userName) override
    {
        for (const User& user : m_users)
            if (user.userName() == userName)
                return user;
        return User();
    }
    UserSet selectAllUsers() override { return m_users; }
    UserSet selectUsersByAdminRole(bool isAdmin) override { return m_users.usersByAdminRole(isAdmin); }

private:
    long long m_lastId = 0;
    UserSet m_users;
};

class MemoryRoomDao : public RoomDao
{
public:
    long long nextRoomId() override { return ++m_lastId; }
    void insertOrReplaceRoom(Room const& room) override { m_rooms.insert(room); }
    Room findRoomByRoomId(long long roomId) override { return m_rooms.findByRoomId(roomId); }
    RoomSet selectAllRooms() override { return m_rooms; }
    void deleteRoomByRoomId(long long roomId) override { m_rooms.removeByRoomId(roomId); }

private:
    long long m_lastId = 0;
    RoomSet m_rooms;
};

class MemoryUserToRoomRelationDao : public UserToRoomRelationDao
{
public:
    void insertOrReplaceUserToRoomRelation(UserToRoomRelation const& relation) override { m_bundle.insert(relation); }
    void deleteUserToRoomRelationByUserIdAndRoomId(long long userId, long long roomId) override
    {
        m_bundle.removeByUserIdAndRoomId(userId, roomId);
    }
    UserToRoomRelationSet selectUserToRoomRelationsByUserId(long long userId) override
    {
        return m_bundle.selectByUserId(userId);
    }
    UserToRoomRelationSet selectUserToRoomRelationsByRoomId(long long roomId) override
    {
        return m_bundle.selectByRoomId(roomId);
    }
    UserToRoomRelationSet selectUserToRoomRelationsByRoomIds(FlatSet<long long> const& roomIds) override
    {
        return m_bundle.selectByRoomIds(roomIds);
    }
    UserToRoomRelationSet selectAllUserToRoomRelations() override { return m_bundle.all(); }
    UserToRoomRelation findUserToRoomRelationByUserIdAndRoomId(long long userId, long long roomId) override
    {
        return m_bundle.all().findByUserIdAndRoomId(userId, roomId);
    }
    QList<long long> userIdsByMutualRooms(long long userId) override
    {
        FlatSet<qint64> ids{userId};
        ids.unite(m_bundle.selectByRoomIds(m_bundle.selectByUserId(userId).roomIds()).userIds());
        return ids.toList();
    }

private:
    UserToRoomRelationBundle m_bundle;
};

class MemoryLocalDataItemDao : public LocalDataItemDao
{
public:
    long long nextLocalDataItemId() override { return ++m_lastId; }
    void insertOrReplaceLocalDataItem(LocalDataItem const& item) override { m_items[item.localDataItemId()] = item; }
    LocalDataItem findLocalDataItemByLocalDataItemId(long long id) override { return m_items.value(id); }
    QList<LocalDataItem> selectLocalDataItemsByDataType(LocalDataItemDataType const& type, int maxCount) override
    {
        QList<LocalDataItem> result;
        for (const LocalDataItem& item : m_items) {
            if (maxCount != -1 && result.size() >= maxCount)
                break;
            if (item.dataType() == type)
                result.append(item);
        }
        return result;
    }
    void deleteLocalDataItemByLocalDataItemId(long long id) override { m_items.remove(id); }
    void deleteLocalDataItemsByDataType(LocalDataItemDataType const& type) override
    {
        m_items.removeIf([&](const auto& entry) { return entry.value().dataType() == type; });
    }

private:
    long long m_lastId = 0;
    QMap<long long, LocalDataItem> m_items;
};

class MemoryServerPropertyDao : public ServerPropertyDao
{
public:
    void insertOrReplaceServerProperty(ServerProperty const& property) override
    {
        m_properties[property.type().value()] = property;
    }
    ServerProperty findServerPropertyByServerPropertyType(ServerPropertyType const& type) override
    {
        return m_properties.value(type.value());
    }

private:
    QMap<int, ServerProperty> m_properties;
};

class MemoryUserSessionSnapshotDao : public UserSessionSnapshotDao
{
public:
    QList<UserSessionSnapshot> allUserSessionSnapshots() const override { return m_snapshots.values(); }
    void insertUserSessionSnapshot(UserSessionSnapshot const& snapshot) override
    {
        m_snapshots.insert(snapshot.userSessionId(), snapshot);
    }
    void deleteUserSessionSnapshotByUserSessionId(QByteArray const& userSessionId) override
    {
        m_snapshots.remove(userSessionId);
    }
    void deleteAllUserSessionSnapshots() override { m_snapshots.clear(); }

private:
    QMap<QByteArray, UserSessionSnapshot> m_snapshots;
};

// ---- DAOs that only record which operation a caller reached, with empty results.

#define RECORD(name) m_calls->append(QStringLiteral(#name))

class RecordingUserPictureDao : public UserPictureDao
{
public:
    explicit RecordingUserPictureDao(QStringList* calls) : m_calls(calls) {}
    void insertOrReplaceUserPicture(UserPicture const&) override { RECORD(insertOrReplaceUserPicture); }
    void deleteUserPictureByUserId(long long) override { RECORD(deleteUserPictureByUserId); }
    UserPicture findUserPictureByUserId(long long) override { RECORD(findUserPictureByUserId); return {}; }
    QByteArray usersPicturesChecksumByUsersIds(FlatSet<long long> const&) override { RECORD(usersPicturesChecksumByUsersIds); return {}; }
    long long userPictureLastModifiedUtcMillisByUserId(long long) override { RECORD(userPictureLastModifiedUtcMillisByUserId); return -1; }
    long long userPictureCount() override { RECORD(userPictureCount); return 0; }

private:
    QStringList* m_calls;
};

class RecordingRoomPictureDao : public RoomPictureDao
{
public:
    explicit RecordingRoomPictureDao(QStringList* calls) : m_calls(calls) {}
    void insertOrReplaceRoomPicture(RoomPicture const&) override { RECORD(insertOrReplaceRoomPicture); }
    void deleteRoomPictureByRoomId(long long) override { RECORD(deleteRoomPictureByRoomId); }
    RoomPicture findRoomPictureByRoomId(long long) override { RECORD(findRoomPictureByRoomId); return {}; }
    QByteArray roomPicturesChecksumByRoomIds(FlatSet<long long> const&) override { RECORD(roomPicturesChecksumByRoomIds); return {}; }
    long long roomPictureLastModifiedUtcMillisByRoomId(long long) override { RECORD(roomPictureLastModifiedUtcMillisByRoomId); return -1; }
    long long roomPictureCount() override { RECORD(roomPictureCount); return 0; }

private:
    QStringList* m_calls;
};

class RecordingTextMessageDao : public TextMessageDao
{
public:
    explicit RecordingTextMessageDao(QStringList* calls) : m_calls(calls) {}
    long long nextTextMessageId() override { RECORD(nextTextMessageId); return 1; }
    void insertTextMessage(TextMessage const&) override { RECORD(insertTextMessage); }
    void updateTextMessage(TextMessage const&) override { RECORD(updateTextMessage); }
    void deleteTextMessageByTextMessageId(long long) override { RECORD(deleteTextMessageByTextMessageId); }
    void deleteTextMessagesByUserId(long long) override { RECORD(deleteTextMessagesByUserId); }
    void deleteTextMessagesByRoomId(long long) override { RECORD(deleteTextMessagesByRoomId); }
    void deleteTextMessagesByRoomIdAndTextMessageIdRange(long long, EntityIdRange const&) override { RECORD(deleteTextMessagesByRoomIdAndTextMessageIdRange); }
    TextMessage findTextMessageByTextMessageId(long long) override { RECORD(findTextMessageByTextMessageId); return {}; }
    TextMessage lastTextMessageByUserIdAndRoomId(long long, long long) override { RECORD(lastTextMessageByUserIdAndRoomId); return {}; }
    TextMessage lastTopLevelTextMessageInRoom(long long) override { RECORD(lastTopLevelTextMessageInRoom); return {}; }
    TextMessageSet selectTextMessagesByRoomIdsAndTextMessageType(FlatSet<long long> const&, TextMessageType const&) override { RECORD(selectTextMessagesByRoomIdsAndTextMessageType); return {}; }
    IssueChart issueChart(IssueFilter const&) override { RECORD(issueChart); return {}; }
    FlatSet<long long> selectAllTextMessageIds() override { RECORD(selectAllTextMessageIds); return {}; }
    FlatSet<long long> selectTextMessageIdsByUserId(long long) override { RECORD(selectTextMessageIdsByUserId); return {}; }
    FlatSet<long long> selectTextMessageIdsByUserIdAndRoomId(long long, long long) override { RECORD(selectTextMessageIdsByUserIdAndRoomId); return {}; }
    TextMessageSet selectTextMessagesByTextMessageIds(FlatSet<long long> const&) override { RECORD(selectTextMessagesByTextMessageIds); return {}; }
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(long long, EntityIdRange const&) override { RECORD(textMessageIdToLastModifiedMap(range)); return {}; }
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(long long) override { RECORD(textMessageIdToLastModifiedMap); return {}; }
    QByteArray textMessageSummaryChecksum(long long, int) override { RECORD(textMessageSummaryChecksum); return {}; }
    TextMessageSet selectLatestTextMessagesInRoom(long long, long long, int) override { RECORD(selectLatestTextMessagesInRoom); return {}; }
    TextMessageSet selectPreviousTextMessagesInRoom(long long, long long, long long, int) override { RECORD(selectPreviousTextMessagesInRoom); return {}; }
    TextMessageSet selectNextTextMessagesInRoom(long long, long long, long long, int) override { RECORD(selectNextTextMessagesInRoom); return {}; }
    UnreadTextMessagesSummary unreadTextMessagesSummaryByUserId(long long) override { RECORD(unreadTextMessagesSummaryByUserId); return {}; }
    void setTextMessageReadTimestampsByTextMessageIds(FlatSet<long long> const&, long long, long long) override { RECORD(setTextMessageReadTimestampsByTextMessageIds); }
    FlatSet<long long> setReadTimestampsForUnreadTextMessagesInRoom(long long, long long, long long) override { RECORD(setReadTimestampsForUnreadTextMessagesInRoom); return {}; }
    FlatSet<long long> selectUserIdsWhoCreatedTextMessagesInRoom(long long) override { RECORD(selectUserIdsWhoCreatedTextMessagesInRoom); return {}; }
    DiscussionChart discussionChartByRoomId(long long) override { RECORD(discussionChartByRoomId); return {}; }
    long long textMessageCount() override { RECORD(textMessageCount); return 0; }
    EntityIdRange topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(long long, TimeRange const&) override { RECORD(topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange); return {}; }

private:
    QStringList* m_calls;
};

class RecordingAttachmentDao : public AttachmentDao
{
public:
    explicit RecordingAttachmentDao(QStringList* calls) : m_calls(calls) {}
    long long nextAttachmentId() override { RECORD(nextAttachmentId); return 1; }
    void insertAttachment(Attachment const&) override { RECORD(insertAttachment); }
    void updateAttachment(Attachment const&) override { RECORD(updateAttachment); }
    void deleteAttachmentByAttachmentId(long long) override { RECORD(deleteAttachmentByAttachmentId); }
    void deleteAttachmentsByRoomId(long long) override { RECORD(deleteAttachmentsByRoomId); }
    Attachment findAttachmentByAttachmentId(long long) override { RECORD(findAttachmentByAttachmentId); return {}; }
    AttachmentSet selectAttachmentsByTextMessageId(long long) override { RECORD(selectAttachmentsByTextMessageId); return {}; }
    AttachmentSet selectAttachmentsByAttachmentIds(FlatSet<long long> const&) override { RECORD(selectAttachmentsByAttachmentIds); return {}; }
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(long long) override { RECORD(attachmentIdToLastModifiedMap); return {}; }
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(long long, EntityIdRange const&) override { RECORD(attachmentIdToLastModifiedMap(range)); return {}; }
    FlatSet<long long> attachmentIdsByUserId(long long) override { RECORD(attachmentIdsByUserId); return {}; }
    void deleteAttachmentsByTextMessageId(long long) override { RECORD(deleteAttachmentsByTextMessageId); }
    void deleteAttachmentsByUserId(long long) override { RECORD(deleteAttachmentsByUserId); }
    QByteArray attachmentSummaryChecksum(long long, int) override { RECORD(attachmentSummaryChecksum); return {}; }
    long long attachmentCount() override { RECORD(attachmentCount); return 0; }

private:
    QStringList* m_calls;
};

class RecordingAttachmentUploadTaskDao : public AttachmentUploadTaskDao
{
public:
    explicit RecordingAttachmentUploadTaskDao(QStringList* calls) : m_calls(calls) {}
    void insertOrReplaceAttachmentUploadTask(AttachmentUploadTask const&) override { RECORD(insertOrReplaceAttachmentUploadTask); }
    void deleteAttachmentUploadTaskByAttachmentId(long long) override { RECORD(deleteAttachmentUploadTaskByAttachmentId); }
    AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(long long) override { RECORD(findAttachmentUploadTaskByAttachmentId); return {}; }
    QList<AttachmentUploadTask> selectAllAttachmentUploadTasks() override { RECORD(selectAllAttachmentUploadTasks); return {}; }

private:
    QStringList* m_calls;
};

class RecordingAttachmentDownloadTaskDao : public AttachmentDownloadTaskDao
{
public:
    explicit RecordingAttachmentDownloadTaskDao(QStringList* calls) : m_calls(calls) {}
    void insertOrReplaceAttachmentDownloadTask(AttachmentDownloadTask const&) override { RECORD(insertOrReplaceAttachmentDownloadTask); }
    void deleteAttachmentDownloadTaskByAttachmentId(long long) override { RECORD(deleteAttachmentDownloadTaskByAttachmentId); }
    AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(long long) override { RECORD(findAttachmentDownloadTaskByAttachmentId); return {}; }
    QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() override { RECORD(selectAllAttachmentDownloadTasks); return {}; }

private:
    QStringList* m_calls;
};

#undef RECORD

// A storage without a cache or transactions: clearCache(), saveCache() and the operation
// brackets stay the base's.
class MemoryStorage : public Storage
{
public:
    explicit MemoryStorage(QObject* parent = nullptr)
        : Storage(parent)
        , m_userPictureDao(&m_calls)
        , m_roomPictureDao(&m_calls)
        , m_textMessageDao(&m_calls)
        , m_attachmentDao(&m_calls)
        , m_uploadTaskDao(&m_calls)
        , m_downloadTaskDao(&m_calls)
    {
    }

    UserDao* userDao() const override { return &m_userDao; }
    UserPictureDao* userPictureDao() const override { return &m_userPictureDao; }
    RoomDao* roomDao() const override { return &m_roomDao; }
    RoomPictureDao* roomPictureDao() const override { return &m_roomPictureDao; }
    UserToRoomRelationDao* userToRoomRelationDao() const override { return &m_relationDao; }
    TextMessageDao* textMessageDao() const override { return &m_textMessageDao; }
    AttachmentDao* attachmentDao() const override { return &m_attachmentDao; }
    AttachmentUploadTaskDao* attachmentUploadTaskDao() const override { return &m_uploadTaskDao; }
    AttachmentDownloadTaskDao* attachmentDownloadTaskDao() const override { return &m_downloadTaskDao; }
    LocalDataItemDao* localDataItemDao() const override { return &m_localDataItemDao; }
    ServerPropertyDao* serverPropertyDao() const override { return &m_serverPropertyDao; }
    UserSessionSnapshotDao* userSessionSnapshotDao() const override { return &m_snapshotDao; }
    QString databaseFilePathName() const override { return QStringLiteral(":memory:"); }

    const QStringList& calls() const { return m_calls; }

private:
    QStringList m_calls;
    mutable MemoryUserDao m_userDao;
    mutable RecordingUserPictureDao m_userPictureDao;
    mutable MemoryRoomDao m_roomDao;
    mutable RecordingRoomPictureDao m_roomPictureDao;
    mutable MemoryUserToRoomRelationDao m_relationDao;
    mutable RecordingTextMessageDao m_textMessageDao;
    mutable RecordingAttachmentDao m_attachmentDao;
    mutable RecordingAttachmentUploadTaskDao m_uploadTaskDao;
    mutable RecordingAttachmentDownloadTaskDao m_downloadTaskDao;
    mutable MemoryLocalDataItemDao m_localDataItemDao;
    mutable MemoryServerPropertyDao m_serverPropertyDao;
    mutable MemoryUserSessionSnapshotDao m_snapshotDao;
};

// ---- A caller that knows only the interfaces, as the engine does.

qint64 createUser(const Storage& storage, const QString& name, bool isAdmin)
{
    const qint64 id = storage.userDao()->nextUserId();
    storage.userDao()->insertOrReplaceUser(User(id, name, QString(), UserStatus::Active, isAdmin, UserProperties(), 1, 1));
    return id;
}

qint64 createRoomWithMembers(const Storage& storage, const QList<qint64>& memberIds)
{
    const qint64 roomId = storage.roomDao()->nextRoomId();
    storage.roomDao()->insertOrReplaceRoom(Room(roomId, RoomType::Public, QStringLiteral("room"), RoomProperties(), 1, 1));
    for (qint64 userId : memberIds)
        storage.userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
            UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
    return roomId;
}

}  // namespace

TEST(StorageInterfaceTest, OperationsSitInTheirSlotsInOrder)
{
    using TMD = TextMessageDao;
    using AD = AttachmentDao;
    struct Case
    {
        const char* name;
        QList<qsizetype> slotIndexes;
        qsizetype first;
    };
    // A DAO's destructor takes the first two slotIndexes (complete and deleting).
    const QList<Case> cases{
        {"Storage",
         slotsOf(&Storage::userDao, &Storage::userPictureDao, &Storage::roomDao, &Storage::roomPictureDao,
                 &Storage::userToRoomRelationDao, &Storage::textMessageDao, &Storage::attachmentDao,
                 &Storage::attachmentUploadTaskDao, &Storage::attachmentDownloadTaskDao, &Storage::localDataItemDao,
                 &Storage::serverPropertyDao, &Storage::userSessionSnapshotDao, &Storage::databaseFilePathName,
                 &Storage::clearCache, &Storage::saveCache, &Storage::beginOperation, &Storage::endOperation,
                 &Storage::undoOperation),
         QObjectProbe::lastQObjectSlot() + 1},
        {"UserDao",
         slotsOf(&UserDao::nextUserId, &UserDao::insertOrReplaceUser, &UserDao::deleteUserByUserId,
                 &UserDao::findUserByUserId, &UserDao::findUserByUserName, &UserDao::selectAllUsers,
                 &UserDao::selectUsersByAdminRole),
         2},
        {"UserPictureDao",
         slotsOf(&UserPictureDao::insertOrReplaceUserPicture, &UserPictureDao::deleteUserPictureByUserId,
                 &UserPictureDao::findUserPictureByUserId, &UserPictureDao::usersPicturesChecksumByUsersIds,
                 &UserPictureDao::userPictureLastModifiedUtcMillisByUserId, &UserPictureDao::userPictureCount),
         2},
        {"RoomDao",
         slotsOf(&RoomDao::nextRoomId, &RoomDao::insertOrReplaceRoom, &RoomDao::findRoomByRoomId,
                 &RoomDao::selectAllRooms, &RoomDao::deleteRoomByRoomId),
         2},
        {"RoomPictureDao",
         slotsOf(&RoomPictureDao::insertOrReplaceRoomPicture, &RoomPictureDao::deleteRoomPictureByRoomId,
                 &RoomPictureDao::findRoomPictureByRoomId, &RoomPictureDao::roomPicturesChecksumByRoomIds,
                 &RoomPictureDao::roomPictureLastModifiedUtcMillisByRoomId, &RoomPictureDao::roomPictureCount),
         2},
        {"UserToRoomRelationDao",
         slotsOf(&UserToRoomRelationDao::insertOrReplaceUserToRoomRelation,
                 &UserToRoomRelationDao::deleteUserToRoomRelationByUserIdAndRoomId,
                 &UserToRoomRelationDao::selectUserToRoomRelationsByUserId,
                 &UserToRoomRelationDao::selectUserToRoomRelationsByRoomId,
                 &UserToRoomRelationDao::selectUserToRoomRelationsByRoomIds,
                 &UserToRoomRelationDao::selectAllUserToRoomRelations,
                 &UserToRoomRelationDao::findUserToRoomRelationByUserIdAndRoomId,
                 &UserToRoomRelationDao::userIdsByMutualRooms),
         2},
        {"TextMessageDao",
         slotsOf(&TMD::nextTextMessageId, &TMD::insertTextMessage, &TMD::updateTextMessage,
                 &TMD::deleteTextMessageByTextMessageId, &TMD::deleteTextMessagesByUserId,
                 &TMD::deleteTextMessagesByRoomId, &TMD::deleteTextMessagesByRoomIdAndTextMessageIdRange,
                 &TMD::findTextMessageByTextMessageId, &TMD::lastTextMessageByUserIdAndRoomId,
                 &TMD::lastTopLevelTextMessageInRoom, &TMD::selectTextMessagesByRoomIdsAndTextMessageType,
                 &TMD::issueChart, &TMD::selectAllTextMessageIds, &TMD::selectTextMessageIdsByUserId,
                 &TMD::selectTextMessageIdsByUserIdAndRoomId, &TMD::selectTextMessagesByTextMessageIds,
                 static_cast<EntityIdToLastModifiedMap (TMD::*)(long long, EntityIdRange const&)>(
                     &TMD::textMessageIdToLastModifiedMap),
                 static_cast<EntityIdToLastModifiedMap (TMD::*)(long long)>(&TMD::textMessageIdToLastModifiedMap),
                 &TMD::textMessageSummaryChecksum, &TMD::selectLatestTextMessagesInRoom,
                 &TMD::selectPreviousTextMessagesInRoom, &TMD::selectNextTextMessagesInRoom,
                 &TMD::unreadTextMessagesSummaryByUserId, &TMD::setTextMessageReadTimestampsByTextMessageIds,
                 &TMD::setReadTimestampsForUnreadTextMessagesInRoom, &TMD::selectUserIdsWhoCreatedTextMessagesInRoom,
                 &TMD::discussionChartByRoomId, &TMD::textMessageCount,
                 &TMD::topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange),
         2},
        {"AttachmentDao",
         slotsOf(&AD::nextAttachmentId, &AD::insertAttachment, &AD::updateAttachment,
                 &AD::deleteAttachmentByAttachmentId, &AD::deleteAttachmentsByRoomId,
                 &AD::findAttachmentByAttachmentId, &AD::selectAttachmentsByTextMessageId,
                 &AD::selectAttachmentsByAttachmentIds,
                 static_cast<EntityIdToLastModifiedMap (AD::*)(long long)>(&AD::attachmentIdToLastModifiedMap),
                 static_cast<EntityIdToLastModifiedMap (AD::*)(long long, EntityIdRange const&)>(
                     &AD::attachmentIdToLastModifiedMap),
                 &AD::attachmentIdsByUserId, &AD::deleteAttachmentsByTextMessageId, &AD::deleteAttachmentsByUserId,
                 &AD::attachmentSummaryChecksum, &AD::attachmentCount),
         2},
        {"AttachmentUploadTaskDao",
         slotsOf(&AttachmentUploadTaskDao::insertOrReplaceAttachmentUploadTask,
                 &AttachmentUploadTaskDao::deleteAttachmentUploadTaskByAttachmentId,
                 &AttachmentUploadTaskDao::findAttachmentUploadTaskByAttachmentId,
                 &AttachmentUploadTaskDao::selectAllAttachmentUploadTasks),
         2},
        {"AttachmentDownloadTaskDao",
         slotsOf(&AttachmentDownloadTaskDao::insertOrReplaceAttachmentDownloadTask,
                 &AttachmentDownloadTaskDao::deleteAttachmentDownloadTaskByAttachmentId,
                 &AttachmentDownloadTaskDao::findAttachmentDownloadTaskByAttachmentId,
                 &AttachmentDownloadTaskDao::selectAllAttachmentDownloadTasks),
         2},
        {"LocalDataItemDao",
         slotsOf(&LocalDataItemDao::nextLocalDataItemId, &LocalDataItemDao::insertOrReplaceLocalDataItem,
                 &LocalDataItemDao::findLocalDataItemByLocalDataItemId, &LocalDataItemDao::selectLocalDataItemsByDataType,
                 &LocalDataItemDao::deleteLocalDataItemByLocalDataItemId, &LocalDataItemDao::deleteLocalDataItemsByDataType),
         2},
        {"ServerPropertyDao",
         slotsOf(&ServerPropertyDao::insertOrReplaceServerProperty,
                 &ServerPropertyDao::findServerPropertyByServerPropertyType),
         2},
        {"UserSessionSnapshotDao",
         slotsOf(&UserSessionSnapshotDao::allUserSessionSnapshots, &UserSessionSnapshotDao::insertUserSessionSnapshot,
                 &UserSessionSnapshotDao::deleteUserSessionSnapshotByUserSessionId,
                 &UserSessionSnapshotDao::deleteAllUserSessionSnapshots),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.slotIndexes, consecutiveFrom(c.first, c.slotIndexes.size()));
    }
    EXPECT_TRUE(std::has_virtual_destructor_v<UserDao>);
    EXPECT_TRUE(std::is_abstract_v<Storage>);
    EXPECT_TRUE(std::is_abstract_v<UserSessionSnapshotDao>);
}

TEST(StorageInterfaceTest, CallerWorksThroughTheInterfacesOnly)
{
    MemoryStorage memory;
    const Storage& storage = memory;

    const qint64 ada = createUser(storage, QStringLiteral("ada"), true);
    const qint64 bob = createUser(storage, QStringLiteral("bob"), false);
    const qint64 eve = createUser(storage, QStringLiteral("eve"), false);
    const qint64 loner = createUser(storage, QStringLiteral("loner"), false);
    EXPECT_EQ((QList<qint64>{ada, bob, eve, loner}), (QList<qint64>{1, 2, 3, 4}));
    const qint64 lobby = createRoomWithMembers(storage, {ada, bob});
    const qint64 side = createRoomWithMembers(storage, {bob, eve});

    UserDao* users = storage.userDao();
    EXPECT_EQ(users->findUserByUserName(QStringLiteral("bob")).userId(), bob);
    EXPECT_TRUE(users->findUserByUserName(QStringLiteral("Bob")).isNull());
    EXPECT_EQ(users->selectUsersByAdminRole(true).userIds(), (FlatSet<qint64>{ada}));
    EXPECT_EQ(users->selectAllUsers().size(), 4);
    EXPECT_TRUE(users->findUserByUserId(99).isNull());
    users->deleteUserByUserId(99);
    EXPECT_EQ(users->selectAllUsers().size(), 4);

    UserToRoomRelationDao* relations = storage.userToRoomRelationDao();
    EXPECT_EQ(relations->userIdsByMutualRooms(bob), (QList<long long>{ada, bob, eve}));
    EXPECT_EQ(relations->userIdsByMutualRooms(ada), (QList<long long>{ada, bob}));
    EXPECT_EQ(relations->userIdsByMutualRooms(loner), (QList<long long>{loner}));
    EXPECT_EQ(relations->selectUserToRoomRelationsByRoomIds({lobby, side}).size(), 4);
    EXPECT_EQ(relations->selectUserToRoomRelationsByUserId(bob).roomIds(), (FlatSet<qint64>{lobby, side}));
    EXPECT_TRUE(relations->findUserToRoomRelationByUserIdAndRoomId(ada, side).isNull());
    relations->deleteUserToRoomRelationByUserIdAndRoomId(bob, lobby);
    EXPECT_EQ(relations->selectUserToRoomRelationsByRoomId(lobby).userIds(), (FlatSet<qint64>{ada}));
    EXPECT_EQ(storage.roomDao()->selectAllRooms().roomIds(), (FlatSet<qint64>{lobby, side}));

    LocalDataItemDao* items = storage.localDataItemDao();
    for (int i = 0; i < 3; ++i)
        items->insertOrReplaceLocalDataItem(
            LocalDataItem(items->nextLocalDataItemId(), LocalDataItemDataType::StorageCache, QByteArray(1, char(i))));
    EXPECT_EQ(items->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1).size(), 3);
    EXPECT_EQ(items->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, 2).last().localDataItemId(), 2);
    EXPECT_TRUE(items->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, 0).isEmpty());
    items->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
    EXPECT_TRUE(items->findLocalDataItemByLocalDataItemId(1).isNull());

    ServerPropertyDao* properties = storage.serverPropertyDao();
    EXPECT_TRUE(properties->findServerPropertyByServerPropertyType(ServerPropertyType::ServerId).isNull());
    properties->insertOrReplaceServerProperty(ServerProperty::fromServerId(QByteArray(16, 'x')));
    EXPECT_EQ(properties->findServerPropertyByServerPropertyType(ServerPropertyType::ServerId).data(), QByteArray(16, 'x'));

    UserSessionSnapshotDao* snapshots = storage.userSessionSnapshotDao();
    snapshots->insertUserSessionSnapshot(UserSessionSnapshot(QByteArray(32, 's'), bob, UserSessionSnapshotProperties(), 5));
    EXPECT_EQ(snapshots->allUserSessionSnapshots().size(), 1);
    snapshots->deleteUserSessionSnapshotByUserSessionId(QByteArray(32, 't'));
    EXPECT_EQ(snapshots->allUserSessionSnapshots().size(), 1);
    snapshots->deleteAllUserSessionSnapshots();
    EXPECT_TRUE(snapshots->allUserSessionSnapshots().isEmpty());

    EXPECT_EQ(storage.databaseFilePathName(), QStringLiteral(":memory:"));
    // The same DAO for the storage's lifetime.
    EXPECT_EQ(storage.userDao(), users);
}

TEST(StorageInterfaceTest, EveryOperationReachesItsOwnOverride)
{
    MemoryStorage memory;
    const Storage& storage = memory;

    UserPictureDao* userPictures = storage.userPictureDao();
    userPictures->insertOrReplaceUserPicture(UserPicture());
    userPictures->deleteUserPictureByUserId(1);
    userPictures->findUserPictureByUserId(1);
    userPictures->usersPicturesChecksumByUsersIds({1});
    userPictures->userPictureLastModifiedUtcMillisByUserId(1);
    userPictures->userPictureCount();

    RoomPictureDao* roomPictures = storage.roomPictureDao();
    roomPictures->insertOrReplaceRoomPicture(RoomPicture());
    roomPictures->deleteRoomPictureByRoomId(1);
    roomPictures->findRoomPictureByRoomId(1);
    roomPictures->roomPicturesChecksumByRoomIds({1});
    roomPictures->roomPictureLastModifiedUtcMillisByRoomId(1);
    roomPictures->roomPictureCount();

    TextMessageDao* messages = storage.textMessageDao();
    const EntityIdRange range;
    messages->nextTextMessageId();
    messages->insertTextMessage(TextMessage());
    messages->updateTextMessage(TextMessage());
    messages->deleteTextMessageByTextMessageId(1);
    messages->deleteTextMessagesByUserId(1);
    messages->deleteTextMessagesByRoomId(1);
    messages->deleteTextMessagesByRoomIdAndTextMessageIdRange(1, range);
    messages->findTextMessageByTextMessageId(1);
    messages->lastTextMessageByUserIdAndRoomId(1, 2);
    messages->lastTopLevelTextMessageInRoom(1);
    messages->selectTextMessagesByRoomIdsAndTextMessageType({1}, TextMessageType());
    messages->issueChart(IssueFilter());
    messages->selectAllTextMessageIds();
    messages->selectTextMessageIdsByUserId(1);
    messages->selectTextMessageIdsByUserIdAndRoomId(1, 2);
    messages->selectTextMessagesByTextMessageIds({1});
    messages->textMessageIdToLastModifiedMap(1, range);
    messages->textMessageIdToLastModifiedMap(1);
    messages->textMessageSummaryChecksum(1, 100);
    messages->selectLatestTextMessagesInRoom(1, 0, 10);
    messages->selectPreviousTextMessagesInRoom(1, 0, 50, 10);
    messages->selectNextTextMessagesInRoom(1, 0, 50, 10);
    messages->unreadTextMessagesSummaryByUserId(1);
    messages->setTextMessageReadTimestampsByTextMessageIds({1}, 1, 1000);
    messages->setReadTimestampsForUnreadTextMessagesInRoom(1, 1, 1000);
    messages->selectUserIdsWhoCreatedTextMessagesInRoom(1);
    messages->discussionChartByRoomId(1);
    messages->textMessageCount();
    messages->topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(1, TimeRange());

    AttachmentDao* attachments = storage.attachmentDao();
    attachments->nextAttachmentId();
    attachments->insertAttachment(Attachment());
    attachments->updateAttachment(Attachment());
    attachments->deleteAttachmentByAttachmentId(1);
    attachments->deleteAttachmentsByRoomId(1);
    attachments->findAttachmentByAttachmentId(1);
    attachments->selectAttachmentsByTextMessageId(1);
    attachments->selectAttachmentsByAttachmentIds({1});
    attachments->attachmentIdToLastModifiedMap(1);
    attachments->attachmentIdToLastModifiedMap(1, range);
    attachments->attachmentIdsByUserId(1);
    attachments->deleteAttachmentsByTextMessageId(1);
    attachments->deleteAttachmentsByUserId(1);
    attachments->attachmentSummaryChecksum(1, 100);
    attachments->attachmentCount();

    AttachmentUploadTaskDao* uploads = storage.attachmentUploadTaskDao();
    uploads->insertOrReplaceAttachmentUploadTask(AttachmentUploadTask());
    uploads->deleteAttachmentUploadTaskByAttachmentId(1);
    uploads->findAttachmentUploadTaskByAttachmentId(1);
    uploads->selectAllAttachmentUploadTasks();

    AttachmentDownloadTaskDao* downloads = storage.attachmentDownloadTaskDao();
    downloads->insertOrReplaceAttachmentDownloadTask(AttachmentDownloadTask());
    downloads->deleteAttachmentDownloadTaskByAttachmentId(1);
    downloads->findAttachmentDownloadTaskByAttachmentId(1);
    downloads->selectAllAttachmentDownloadTasks();

    const QStringList expected{
        "insertOrReplaceUserPicture", "deleteUserPictureByUserId", "findUserPictureByUserId",
        "usersPicturesChecksumByUsersIds", "userPictureLastModifiedUtcMillisByUserId", "userPictureCount",
        "insertOrReplaceRoomPicture", "deleteRoomPictureByRoomId", "findRoomPictureByRoomId",
        "roomPicturesChecksumByRoomIds", "roomPictureLastModifiedUtcMillisByRoomId", "roomPictureCount",
        "nextTextMessageId", "insertTextMessage", "updateTextMessage", "deleteTextMessageByTextMessageId",
        "deleteTextMessagesByUserId", "deleteTextMessagesByRoomId", "deleteTextMessagesByRoomIdAndTextMessageIdRange",
        "findTextMessageByTextMessageId", "lastTextMessageByUserIdAndRoomId", "lastTopLevelTextMessageInRoom",
        "selectTextMessagesByRoomIdsAndTextMessageType", "issueChart", "selectAllTextMessageIds",
        "selectTextMessageIdsByUserId", "selectTextMessageIdsByUserIdAndRoomId", "selectTextMessagesByTextMessageIds",
        "textMessageIdToLastModifiedMap(range)", "textMessageIdToLastModifiedMap", "textMessageSummaryChecksum",
        "selectLatestTextMessagesInRoom", "selectPreviousTextMessagesInRoom", "selectNextTextMessagesInRoom",
        "unreadTextMessagesSummaryByUserId", "setTextMessageReadTimestampsByTextMessageIds",
        "setReadTimestampsForUnreadTextMessagesInRoom", "selectUserIdsWhoCreatedTextMessagesInRoom",
        "discussionChartByRoomId", "textMessageCount", "topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange",
        "nextAttachmentId", "insertAttachment", "updateAttachment", "deleteAttachmentByAttachmentId",
        "deleteAttachmentsByRoomId", "findAttachmentByAttachmentId", "selectAttachmentsByTextMessageId",
        "selectAttachmentsByAttachmentIds", "attachmentIdToLastModifiedMap", "attachmentIdToLastModifiedMap(range)",
        "attachmentIdsByUserId", "deleteAttachmentsByTextMessageId", "deleteAttachmentsByUserId",
        "attachmentSummaryChecksum", "attachmentCount",
        "insertOrReplaceAttachmentUploadTask", "deleteAttachmentUploadTaskByAttachmentId",
        "findAttachmentUploadTaskByAttachmentId", "selectAllAttachmentUploadTasks",
        "insertOrReplaceAttachmentDownloadTask", "deleteAttachmentDownloadTaskByAttachmentId",
        "findAttachmentDownloadTaskByAttachmentId", "selectAllAttachmentDownloadTasks",
    };
    EXPECT_EQ(memory.calls(), expected);
}

TEST(StorageInterfaceTest, StorageWithoutCacheIsAPlainQObject)
{
    QObject parent;
    QPointer<MemoryStorage> storage = new MemoryStorage(&parent);
    Storage* base = storage.data();
    base->userDao()->insertOrReplaceUser(User(1, QStringLiteral("ada"), QString(), UserStatus::Active, false, UserProperties(), 1, 1));
    base->clearCache();
    base->saveCache();
    base->beginOperation();
    base->endOperation();
    base->undoOperation();
    EXPECT_EQ(base->userDao()->selectAllUsers().size(), 1);
    EXPECT_TRUE(storage->calls().isEmpty());
    EXPECT_EQ(qobject_cast<Storage*>(static_cast<QObject*>(base)), base);
    EXPECT_STREQ(base->metaObject()->className(), "Storage");
    EXPECT_EQ(base->parent(), &parent);

    delete storage.data();
    EXPECT_TRUE(storage.isNull());
    EXPECT_TRUE(parent.children().isEmpty());
}
