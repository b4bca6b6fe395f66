#include "StorageImpl.h"

#include "DaoImplNeeds.h"
#include "DataLayerException.h"
#include "EntityIdCounterDaoImpl.h"
#include "LocalDataItemDaoImpl.h"
#include "PreparedStatementPool.h"
#include "RoomDaoImpl.h"
#include "RoomPictureDaoImpl.h"
#include "SQLiteDatabase.h"
#include "ServerPropertyDaoImpl.h"
#include "TransactionAutomator.h"
#include "UserDaoImpl.h"
#include "UserPictureDaoImpl.h"
#include "UserSessionSnapshotDaoImpl.h"
#include "UserToRoomRelationDaoImpl.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace storage_impl {

namespace {

const QFile::Permissions kOwnerOnlyDirectory = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

// Creates the directory and its missing parents, each with kOwnerOnlyDirectory.
bool makeOwnerOnlyPath(const QString& absolutePath)
{
    const QDir dir(absolutePath);
    if (dir.exists())
        return true;
    const QString parent = QFileInfo(absolutePath).absolutePath();
    if (parent != absolutePath && !makeOwnerOnlyPath(parent))
        return false;
    return QDir().mkdir(absolutePath, kOwnerOnlyDirectory) || dir.exists();
}

// The tables of the text-message, attachment and transfer-task DAOs, in the place their
// constructors take in the creation order, until those DAOs land.
void createMessageAndAttachmentTables(const DaoImplNeeds* needs)
{
    needs->execSqlQuery(
        "CREATE TABLE IF NOT EXISTS TEXT_MESSAGE (TEXT_MESSAGE_ID INTEGER PRIMARY KEY, USER_ID INTEGER NOT NULL, "
        "ROOM_ID INTEGER NOT NULL, PARENT_TEXT_MESSAGE_ID INTEGER NOT NULL, TEXT_MESSAGE_TYPE INTEGER NOT NULL, "
        "TEXT_MARKUP_TYPE INTEGER NOT NULL, TEXT_MESSAGE_TEXT TEXT, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT "
        "NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL, FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID), FOREIGN KEY "
        "(ROOM_ID) REFERENCES ROOM (ROOM_ID))");
    needs->createIndexesIfNotExists(QStringLiteral("TEXT_MESSAGE"), {QStringLiteral("USER_ID"), QStringLiteral("ROOM_ID")});
    needs->execSqlQuery(
        "CREATE TABLE IF NOT EXISTS ATTACHMENT (ATTACHMENT_ID INTEGER PRIMARY KEY, TEXT_MESSAGE_ID INTEGER NOT NULL, "
        "ROOM_ID INTEGER NOT NULL, ATTACHMENT_STATE INTEGER NOT NULL, FILE_NAME TEXT, FILE_SIZE INTEGER NOT NULL, "
        "FILE_CHECKSUM BLOB, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT "
        "NULL, FOREIGN KEY (TEXT_MESSAGE_ID) REFERENCES TEXT_MESSAGE (TEXT_MESSAGE_ID), FOREIGN KEY (ROOM_ID) "
        "REFERENCES ROOM (ROOM_ID))");
    needs->createIndexesIfNotExists(QStringLiteral("ATTACHMENT"),
                                    {QStringLiteral("TEXT_MESSAGE_ID"), QStringLiteral("ROOM_ID")});
    needs->execSqlQuery(
        "CREATE TABLE IF NOT EXISTS ATTACHMENT_UPLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, "
        "STATE INTEGER NOT NULL, FOREIGN KEY (ATTACHMENT_ID) REFERENCES ATTACHMENT (ATTACHMENT_ID))");
    needs->execSqlQuery(
        "CREATE TABLE IF NOT EXISTS ATTACHMENT_DOWNLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, "
        "STATE INTEGER NOT NULL, FOREIGN KEY (ATTACHMENT_ID) REFERENCES ATTACHMENT (ATTACHMENT_ID))");
}

}  // namespace

StorageImpl::StorageImpl(const QString& databaseFilePathName, QObject* parent)
    : Storage(parent)
{
    if (databaseFilePathName.isEmpty())
        throw DataLayerException(DATA_LAYER_PLACE("StorageImpl::StorageImpl(const QString &, QObject *)"),
                                 QStringLiteral("The databaseFilePathName is empty."));
    m_databaseFilePathName = databaseFilePathName;
    const QString folder = QFileInfo(databaseFilePathName).absolutePath();
    if (!makeOwnerOnlyPath(folder))
        throw DataLayerException(DATA_LAYER_PLACE("StorageImpl::StorageImpl(const QString &, QObject *)"),
                                 QStringLiteral("Cannot create folder: ") + folder);
    // SQLite would create the file with the process's default mode; its journals take the file's.
    QFile file(databaseFilePathName);
    if (!file.exists() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile))
        file.close();

    m_database = std::make_unique<SQLiteDatabase>(databaseFilePathName);
    m_database->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    m_preparedStatementPool = std::make_unique<PreparedStatementPool>(m_database.get());
    m_entityIdCounterDao = std::make_unique<EntityIdCounterDaoImpl>(m_preparedStatementPool.get());
    m_daoImplNeeds = std::make_unique<DaoImplNeeds>(m_preparedStatementPool.get(), m_entityIdCounterDao.get());

    DaoImplNeeds* needs = m_daoImplNeeds.get();
    m_userDao = std::make_unique<UserDaoImpl>(needs);
    m_userPictureDao = std::make_unique<UserPictureDaoImpl>(needs);
    m_roomDao = std::make_unique<RoomDaoImpl>(needs);
    m_roomPictureDao = std::make_unique<RoomPictureDaoImpl>(needs);
    m_userToRoomRelationDao = std::make_unique<UserToRoomRelationDaoImpl>(needs);
    createMessageAndAttachmentTables(needs);
    m_localDataItemDao = std::make_unique<LocalDataItemDaoImpl>(needs);
    m_serverPropertyDao = std::make_unique<ServerPropertyDaoImpl>(needs);
    m_userSessionSnapshotDao = std::make_unique<UserSessionSnapshotDaoImpl>(needs);
}

StorageImpl::~StorageImpl()
{
    m_entityIdCounterDao.reset();
    m_daoImplNeeds.reset();
    m_userDao.reset();
    m_userPictureDao.reset();
    m_roomDao.reset();
    m_roomPictureDao.reset();
    m_userToRoomRelationDao.reset();
    m_localDataItemDao.reset();
    m_serverPropertyDao.reset();
    m_userSessionSnapshotDao.reset();
    m_preparedStatementPool.reset();
    m_database.reset();
}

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
    return nullptr;
}

AttachmentDao* StorageImpl::attachmentDao() const
{
    return nullptr;
}

AttachmentUploadTaskDao* StorageImpl::attachmentUploadTaskDao() const
{
    return nullptr;
}

AttachmentDownloadTaskDao* StorageImpl::attachmentDownloadTaskDao() const
{
    return nullptr;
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
    if (!m_preparedStatementPool->transactionAutomator()->undoOperation())
        return;
    try {
        m_entityIdCounterDao->restoreAfterUndo();
    } catch (const DataLayerException& e) {
        qCritical().noquote() << e.toString();
    }
}

}  // namespace storage_impl
