#pragma once

#include "Storage.h"

#include <memory>

class SQLiteDatabase;

namespace storage_impl {

class AttachmentDaoImpl;
class AttachmentDownloadTaskDaoImpl;
class AttachmentUploadTaskDaoImpl;
class DaoImplNeeds;
class EntityIdCounterDaoImpl;
class LocalDataItemDaoImpl;
class PreparedStatementPool;
class RoomDaoImpl;
class RoomPictureDaoImpl;
class ServerPropertyDaoImpl;
class TextMessageDaoImpl;
class UserDaoImpl;
class UserPictureDaoImpl;
class UserSessionSnapshotDaoImpl;
class UserToRoomRelationDaoImpl;

// The storage in one SQLite file. Construction opens or creates the file (a new directory with
// mode 0700, a new file with 0600: it holds password hashes, session ids and secrets) and every
// table, in write-ahead-log mode with a sync at every commit; failures throw DataLayerException.
// Main thread only.
class StorageImpl : public Storage
{
    Q_OBJECT

public:
    StorageImpl(const QString& databaseFilePathName, QObject* parent);
    // Commits what is open, checkpoints the whole log into the file and closes it.
    ~StorageImpl() override;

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

    void beginOperation() override;
    void endOperation() override;
    // Also sets each kind's next id above every id handed out, when writes were taken back.
    void undoOperation() override;

    DaoImplNeeds* daoImplNeeds() const { return m_daoImplNeeds.get(); }

    // Commits the open transaction now (outside every operation), so that what waits for it is
    // released; a failure is logged.
    void commitPendingWrites();

private:
    QString m_databaseFilePathName;
    std::unique_ptr<SQLiteDatabase> m_database;
    std::unique_ptr<PreparedStatementPool> m_preparedStatementPool;
    std::unique_ptr<EntityIdCounterDaoImpl> m_entityIdCounterDao;
    std::unique_ptr<DaoImplNeeds> m_daoImplNeeds;
    std::unique_ptr<UserDaoImpl> m_userDao;
    std::unique_ptr<UserPictureDaoImpl> m_userPictureDao;
    std::unique_ptr<RoomDaoImpl> m_roomDao;
    std::unique_ptr<RoomPictureDaoImpl> m_roomPictureDao;
    std::unique_ptr<UserToRoomRelationDaoImpl> m_userToRoomRelationDao;
    std::unique_ptr<TextMessageDaoImpl> m_textMessageDao;
    std::unique_ptr<AttachmentDaoImpl> m_attachmentDao;
    std::unique_ptr<AttachmentUploadTaskDaoImpl> m_attachmentUploadTaskDao;
    std::unique_ptr<AttachmentDownloadTaskDaoImpl> m_attachmentDownloadTaskDao;
    std::unique_ptr<LocalDataItemDaoImpl> m_localDataItemDao;
    std::unique_ptr<ServerPropertyDaoImpl> m_serverPropertyDao;
    std::unique_ptr<UserSessionSnapshotDaoImpl> m_userSessionSnapshotDao;
};

}  // namespace storage_impl
