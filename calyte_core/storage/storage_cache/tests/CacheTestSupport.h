#pragma once

#include "DiscussionChartCache.h"
#include "IssueChartCache.h"
#include "RoomCache.h"
#include "StorageCache.h"
#include "UnreadTextMessagesSummaryCache.h"
#include "UserToRoomRelationCache.h"

namespace storage_cache_test {

// A stand-in for the storage cache the caches of text messages reach their siblings through:
// rooms and memberships come from their caches, every other DAO straight from the wrapped
// storage (not owned).
class StandInStorageCache : public StorageCache
{
public:
    explicit StandInStorageCache(Storage* storage)
        : StorageCache(nullptr)
        , m_storage(storage)
        , m_roomCache(storage->roomDao())
        , m_userToRoomRelationCache(storage->userToRoomRelationDao())
    {
    }

    UserDao* userDao() const override { return m_storage->userDao(); }
    UserPictureDao* userPictureDao() const override { return m_storage->userPictureDao(); }
    RoomDao* roomDao() const override { return &m_roomCache; }
    RoomPictureDao* roomPictureDao() const override { return m_storage->roomPictureDao(); }
    UserToRoomRelationDao* userToRoomRelationDao() const override { return &m_userToRoomRelationCache; }
    TextMessageDao* textMessageDao() const override { return m_storage->textMessageDao(); }
    AttachmentDao* attachmentDao() const override { return m_storage->attachmentDao(); }
    AttachmentUploadTaskDao* attachmentUploadTaskDao() const override { return m_storage->attachmentUploadTaskDao(); }
    AttachmentDownloadTaskDao* attachmentDownloadTaskDao() const override
    {
        return m_storage->attachmentDownloadTaskDao();
    }
    LocalDataItemDao* localDataItemDao() const override { return m_storage->localDataItemDao(); }
    ServerPropertyDao* serverPropertyDao() const override { return m_storage->serverPropertyDao(); }
    UserSessionSnapshotDao* userSessionSnapshotDao() const override { return m_storage->userSessionSnapshotDao(); }
    QString databaseFilePathName() const override { return m_storage->databaseFilePathName(); }

    storage_cache_impl::RoomCache* roomCache() const { return &m_roomCache; }
    storage_cache_impl::UserToRoomRelationCache* userToRoomRelationCache() const { return &m_userToRoomRelationCache; }

private:
    Storage* m_storage;
    mutable storage_cache_impl::RoomCache m_roomCache;
    mutable storage_cache_impl::UserToRoomRelationCache m_userToRoomRelationCache;
};

// A stand-in for the write path of the text-message cache: each write goes to the DAO, then the
// chart and unread caches hear of it as they will from that cache.
class TextMessageWrites
{
public:
    TextMessageWrites(TextMessageDao* dao, storage_cache_impl::DiscussionChartCache* discussionCharts,
                      storage_cache_impl::IssueChartCache* issueCharts,
                      storage_cache_impl::UnreadTextMessagesSummaryCache* unreadSummaries)
        : m_dao(dao)
        , m_discussionCharts(discussionCharts)
        , m_issueCharts(issueCharts)
        , m_unreadSummaries(unreadSummaries)
    {
    }

    void insert(const TextMessage& message)
    {
        m_dao->insertTextMessage(message);
        m_unreadSummaries->onTextMessageInserted(message);
        m_discussionCharts->onTextMessageInserted(message);
        m_issueCharts->onTextMessageInserted(message);
    }

    void update(const TextMessage& message)
    {
        const TextMessage previous = m_dao->findTextMessageByTextMessageId(message.textMessageId());
        m_dao->updateTextMessage(message);
        // As stored after and before the update.
        const TextMessage updated = m_dao->findTextMessageByTextMessageId(message.textMessageId());
        m_unreadSummaries->onTextMessageUpdated(updated, previous);
        m_discussionCharts->onTextMessageUpdated(updated, previous);
        m_issueCharts->onTextMessageUpdated(updated, previous);
    }

    void remove(qint64 textMessageId)
    {
        const TextMessage previous = m_dao->findTextMessageByTextMessageId(textMessageId);
        m_dao->deleteTextMessageByTextMessageId(textMessageId);
        m_unreadSummaries->onTextMessageDeleted(previous);
        m_discussionCharts->onTextMessageDeleted(previous);
        m_issueCharts->onTextMessageDeleted(previous);
    }

    void markRead(qint64 userId, const FlatSet<qint64>& textMessageIds, qint64 readUtcMillis)
    {
        m_dao->setTextMessageReadTimestampsByTextMessageIds(textMessageIds, userId, readUtcMillis);
        m_unreadSummaries->removeAllTextMessageIds(userId, textMessageIds);
    }

    void markRoomRead(qint64 roomId, qint64 userId, qint64 readUtcMillis)
    {
        m_dao->setReadTimestampsForUnreadTextMessagesInRoom(roomId, userId, readUtcMillis);
        m_unreadSummaries->removeTextMessageIdsByUserIdAndRoomId(userId, roomId);
    }

private:
    TextMessageDao* m_dao;
    storage_cache_impl::DiscussionChartCache* m_discussionCharts;
    storage_cache_impl::IssueChartCache* m_issueCharts;
    storage_cache_impl::UnreadTextMessagesSummaryCache* m_unreadSummaries;
};

}  // namespace storage_cache_test
