/*
 * Opens the SQLite database, sets it up and lends out one DAO for each kind of data. Everything
 * hangs on one chain: the statement pool uses the database, the id counter uses the pool, and
 * DaoImplNeeds hands both to the DAOs. Construction follows that chain, and the destructor keeps
 * the pool until the DAOs are gone and the database until last. Operations and commits go through
 * the pool and its TransactionAutomator, so they cover the writes of all DAOs together.
 */
#include "StorageImpl.h"

#include "AttachmentDaoImpl.h"
#include "AttachmentDownloadTaskDaoImpl.h"
#include "AttachmentUploadTaskDaoImpl.h"
#include "DaoImplNeeds.h"
#include "DataLayerException.h"
#include "EntityIdCounterDaoImpl.h"
#include "FileUtil.h"
#include "LocalDataItemDaoImpl.h"
#include "PreparedStatementPool.h"
#include "RoomDaoImpl.h"
#include "RoomPictureDaoImpl.h"
#include "SQLiteDatabase.h"
#include "TextMessageDaoImpl.h"
#include "ServerPropertyDaoImpl.h"
#include "TransactionAutomator.h"
#include "UserDaoImpl.h"
#include "UserPictureDaoImpl.h"
#include "UserSessionSnapshotDaoImpl.h"
#include "UserToRoomRelationDaoImpl.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace storage_impl {

namespace {

const QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

}  // namespace

StorageImpl::StorageImpl(const QString& databaseFilePathName, QObject* parent)
    : Storage(parent)
{
    if (databaseFilePathName.isEmpty())
        throw DataLayerException(DATA_LAYER_PLACE("StorageImpl::StorageImpl(const QString &, QObject *)"),
                                 QStringLiteral("The databaseFilePathName is empty."));
    m_databaseFilePathName = databaseFilePathName;
    // A relative path is resolved against the current directory here.
    const QString folder = QFileInfo(databaseFilePathName).absolutePath();
    if (!FileUtil::makeOwnerOnlyPath(folder))
        throw DataLayerException(DATA_LAYER_PLACE("StorageImpl::StorageImpl(const QString &, QObject *)"),
                                 QStringLiteral("Cannot create folder: ") + folder);
    // SQLite would create the file with the process's default mode; its -wal and -shm files take
    // the file's.
    QFile file(databaseFilePathName);
    // An existing file keeps its mode. NewOnly makes the open fail if a file has appeared since
    // the check, instead of reusing it. No error is raised here; opening the database comes next
    // either way.
    if (!file.exists() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile))
        file.close();

    m_database = std::make_unique<SQLiteDatabase>(databaseFilePathName);
    // SQLite keeps this setting per connection and ignores it inside a transaction, so it has to
    // be set on each start, before the DAOs do any work.
    m_database->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // Durable at every commit with one sync of the log; readers (a backup) do not block the writer.
    m_database->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // In WAL mode the weaker NORMAL would sync the log only at checkpoints, and a power cut could
    // lose the last commits.
    m_database->exec(QStringLiteral("PRAGMA synchronous = FULL"));
    // Each of these three is given raw pointers to the ones before it, so the order is fixed.
    m_preparedStatementPool = std::make_unique<PreparedStatementPool>(m_database.get());
    m_entityIdCounterDao = std::make_unique<EntityIdCounterDaoImpl>(m_preparedStatementPool.get());
    m_daoImplNeeds = std::make_unique<DaoImplNeeds>(m_preparedStatementPool.get(), m_entityIdCounterDao.get());

    DaoImplNeeds* needs = m_daoImplNeeds.get();
    m_userDao = std::make_unique<UserDaoImpl>(needs);
    m_userPictureDao = std::make_unique<UserPictureDaoImpl>(needs);
    m_roomDao = std::make_unique<RoomDaoImpl>(needs);
    m_roomPictureDao = std::make_unique<RoomPictureDaoImpl>(needs);
    m_userToRoomRelationDao = std::make_unique<UserToRoomRelationDaoImpl>(needs);
    m_textMessageDao = std::make_unique<TextMessageDaoImpl>(needs);
    m_attachmentDao = std::make_unique<AttachmentDaoImpl>(needs);
    m_attachmentUploadTaskDao = std::make_unique<AttachmentUploadTaskDaoImpl>(needs);
    m_attachmentDownloadTaskDao = std::make_unique<AttachmentDownloadTaskDaoImpl>(needs);
    m_localDataItemDao = std::make_unique<LocalDataItemDaoImpl>(needs);
    m_serverPropertyDao = std::make_unique<ServerPropertyDaoImpl>(needs);
    m_userSessionSnapshotDao = std::make_unique<UserSessionSnapshotDaoImpl>(needs);
}

StorageImpl::~StorageImpl()
{
    // The counter and the needs go before the DAOs that were given them, so no DAO's destructor
    // may call through them.
    m_entityIdCounterDao.reset();
    m_daoImplNeeds.reset();
    m_userDao.reset();
    m_userPictureDao.reset();
    m_roomDao.reset();
    m_roomPictureDao.reset();
    m_userToRoomRelationDao.reset();
    m_textMessageDao.reset();
    m_attachmentDao.reset();
    m_attachmentUploadTaskDao.reset();
    m_attachmentDownloadTaskDao.reset();
    m_localDataItemDao.reset();
    m_serverPropertyDao.reset();
    m_userSessionSnapshotDao.reset();
    // Has to come before the checkpoint, which SQLite refuses while the same connection has a
    // write transaction open.
    m_preparedStatementPool.reset();
    // The whole log into the file, so that a stopped server leaves one file behind.
    try {
        m_database->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const DataLayerException& e) {
        // Caught here because an exception leaving a destructor would end the process.
        qCritical().noquote() << e.toString();
    }
    m_database.reset();
}

// Like the accessors below, this lends a pointer that stays owned by the storage and is valid
// until its destruction.
UserDao* StorageImpl::userDao() const
{
    return m_userDao.get();
}

UserPictureDao* StorageImpl::userPictureDao() const
{
    return m_userPictureDao.get();
}

RoomDao* StorageImpl::roomDao() const
{
    return m_roomDao.get();
}

RoomPictureDao* StorageImpl::roomPictureDao() const
{
    return m_roomPictureDao.get();
}

UserToRoomRelationDao* StorageImpl::userToRoomRelationDao() const
{
    return m_userToRoomRelationDao.get();
}

TextMessageDao* StorageImpl::textMessageDao() const
{
    return m_textMessageDao.get();
}

AttachmentDao* StorageImpl::attachmentDao() const
{
    return m_attachmentDao.get();
}

AttachmentUploadTaskDao* StorageImpl::attachmentUploadTaskDao() const
{
    return m_attachmentUploadTaskDao.get();
}

AttachmentDownloadTaskDao* StorageImpl::attachmentDownloadTaskDao() const
{
    return m_attachmentDownloadTaskDao.get();
}

LocalDataItemDao* StorageImpl::localDataItemDao() const
{
    return m_localDataItemDao.get();
}

ServerPropertyDao* StorageImpl::serverPropertyDao() const
{
    return m_serverPropertyDao.get();
}

UserSessionSnapshotDao* StorageImpl::userSessionSnapshotDao() const
{
    return m_userSessionSnapshotDao.get();
}

QString StorageImpl::databaseFilePathName() const
{
    return m_databaseFilePathName;
}

void StorageImpl::commitPendingWrites()
{
    try {
        // The exception ends here, so a caller cannot tell from the call whether the commit
        // worked.
        m_preparedStatementPool->forceCommitTransaction();
    } catch (const DataLayerException& e) {
        qCritical().noquote() << e.toString();
    }
}

// Uses the same TransactionAutomator as DaoImplNeeds::ensureTransaction(), so the DAOs need not be
// told about the operation.
void StorageImpl::beginOperation()
{
    m_preparedStatementPool->transactionAutomator()->beginOperation();
}

void StorageImpl::endOperation()
{
    m_preparedStatementPool->transactionAutomator()->endOperation();
}

void StorageImpl::undoOperation()
{
    // False means that no writes were taken back, so the id counters still agree with the table.
    if (!m_preparedStatementPool->transactionAutomator()->undoOperation())
        return;
    try {
        // Ids given out before the undo may still be known to callers. If 11 and 12 were handed
        // out, the next one must be above 12, even though their rows are gone.
        m_entityIdCounterDao->restoreAfterUndo();
    } catch (const DataLayerException& e) {
        qCritical().noquote() << e.toString();
    }
}

}  // namespace storage_impl
