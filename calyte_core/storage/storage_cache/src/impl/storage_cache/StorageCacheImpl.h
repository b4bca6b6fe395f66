#pragma once

#include "StorageCache.h"

#include <QByteArray>
#include <memory>

namespace storage_cache_impl {

class AttachmentCache;
class AttachmentDownloadTaskCache;
class AttachmentUploadTaskCache;
class LocalDataItemCache;
class RoomCache;
class RoomPictureCache;
class ServerPropertyCache;
class TextMessageCache;
class UserCache;
class UserPictureCache;
class UserToRoomRelationCache;

// The caching storage over a storage it owns: one cache per DAO (the session snapshots have
// none). The text-message caches that are slow to rebuild survive a restart as a snapshot in a
// local data item, read and deleted at construction and written at destruction; the database's
// triggers delete a stored snapshot at the first write to any other table, so one found at start
// always matches the tables. Main thread only.
class StorageCacheImpl : public StorageCache
{
public:
    // Loads the snapshot; DataLayerException passes through.
    StorageCacheImpl(Storage* storage, QObject* parent);
    // Saves the snapshot (a failure is logged), then destroys the caches and the storage.
    ~StorageCacheImpl() override;

    UserDao* userDao() const override;
    UserPictureDao* userPictureDao() const override;
    RoomDao* roomDao() const override;
    RoomPictureDao* roomPictureDao() const override;
    UserToRoomRelationDao* userToRoomRelationDao() const override;
    TextMessageDao* textMessageDao() const override;
    AttachmentDao* attachmentDao() const override;
    AttachmentUploadTaskDao* attachmentUploadTaskDao() const override;
    AttachmentDownloadTaskDao* attachmentDownloadTaskDao() const override;
    LocalDataItemDao* localDataItemDao() const override;
    ServerPropertyDao* serverPropertyDao() const override;
    UserSessionSnapshotDao* userSessionSnapshotDao() const override;
    QString databaseFilePathName() const override;
    void clearCache() override;
    void saveCache() override;
    void beginOperation() override;
    void endOperation() override;
    // The caches may hold what the storage took back: all of them are cleared.
    void undoOperation() override;

    virtual QString toString() const;

private:
    void loadFromLocalDataItem();
    void saveToLocalDataItem();
    QByteArray toByteArray() const;
    bool fromByteArray(const QByteArray& bytes);

    Storage* m_storage;
    std::unique_ptr<UserCache> m_userCache;
    std::unique_ptr<UserPictureCache> m_userPictureCache;
    std::unique_ptr<RoomCache> m_roomCache;
    std::unique_ptr<RoomPictureCache> m_roomPictureCache;
    std::unique_ptr<UserToRoomRelationCache> m_userToRoomRelationCache;
    std::unique_ptr<TextMessageCache> m_textMessageCache;
    std::unique_ptr<AttachmentCache> m_attachmentCache;
    std::unique_ptr<AttachmentUploadTaskCache> m_attachmentUploadTaskCache;
    std::unique_ptr<AttachmentDownloadTaskCache> m_attachmentDownloadTaskCache;
    std::unique_ptr<LocalDataItemCache> m_localDataItemCache;
    std::unique_ptr<ServerPropertyCache> m_serverPropertyCache;
};

}  // namespace storage_cache_impl
