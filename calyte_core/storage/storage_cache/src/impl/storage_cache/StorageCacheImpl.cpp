/*
 * Puts a cache in front of the storage's DAOs and hands those caches out as the DAOs callers use.
 * The constructor builds the caches, links the membership cache to the unread summaries and then
 * tries to restore the text-message snapshot; the destructor saves the snapshot before taking
 * everything down in the reverse sense, caches before storage. Restoring checks version, checksum
 * and payload in turn, and a rejected snapshot leaves the caches empty, to be filled from the
 * storage again. Undoing an operation empties them as well.
 */
#include "StorageCacheImpl.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "AttachmentCache.h"
#include "AttachmentDownloadTaskCache.h"
#include "AttachmentUploadTaskCache.h"
#include "DataLayerException.h"
#include "LocalDataItemCache.h"
#include "RoomCache.h"
#include "RoomPictureCache.h"
#include "ServerPropertyCache.h"
#include "StringUtil.h"
#include "TextMessageCache.h"
#include "UserCache.h"
#include "UserPictureCache.h"
#include "UserToRoomRelationCache.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QStringList>

namespace storage_cache_impl {

namespace {

// Written at the head of the snapshot and compared on reading. Raise it whenever the snapshot
// layout changes, the text-message payload included, so that older snapshots are refused instead
// of misread.
const qint16 kSerializationVersion = 1;

}  // namespace

StorageCacheImpl::StorageCacheImpl(Storage* storage, QObject* parent)
    : StorageCache(parent)
    , m_storage(storage)
{
    // Ownership is taken before anything that can throw: if the constructor fails later, this
    // class's destructor does not run, but the QObject base still deletes its children, the
    // storage among them.
    m_storage->setParent(this);
    m_userCache = std::make_unique<UserCache>(storage->userDao());
    m_userPictureCache = std::make_unique<UserPictureCache>(storage->userPictureDao());
    m_roomCache = std::make_unique<RoomCache>(storage->roomDao());
    m_roomPictureCache = std::make_unique<RoomPictureCache>(storage->roomPictureDao());
    m_userToRoomRelationCache = std::make_unique<UserToRoomRelationCache>(storage->userToRoomRelationDao());
    m_textMessageCache = std::make_unique<TextMessageCache>(storage->textMessageDao(), this);
    m_attachmentCache = std::make_unique<AttachmentCache>(storage->attachmentDao());
    m_attachmentUploadTaskCache = std::make_unique<AttachmentUploadTaskCache>(storage->attachmentUploadTaskDao());
    m_attachmentDownloadTaskCache =
        std::make_unique<AttachmentDownloadTaskCache>(storage->attachmentDownloadTaskDao());
    m_localDataItemCache = std::make_unique<LocalDataItemCache>(storage->localDataItemDao());
    m_serverPropertyCache = std::make_unique<ServerPropertyCache>(storage->serverPropertyDao());
    // A deleted membership reaches the unread summaries through this link, so both caches must
    // exist by now.
    m_userToRoomRelationCache->setListener(m_textMessageCache->unreadTextMessagesSummaryCache());
    // Comes last because it works through localDataItemDao() and m_textMessageCache, which are
    // null until the lines above have run.
    loadFromLocalDataItem();
}

StorageCacheImpl::~StorageCacheImpl()
{
    // An exception out of a destructor ends the process before the storage commits the turn.
    try {
        // Needs the caches and the storage alive, so it precedes all the teardown below.
        saveToLocalDataItem();
    } catch (const DataLayerException& e) {
        qCritical().noquote() << e.toString();
    }
    // The link is cut before either end of it is destroyed.
    m_userToRoomRelationCache->setListener(nullptr);
    // The caches hold DAO pointers obtained from m_storage, so they are destroyed before it.
    m_userCache.reset();
    m_userPictureCache.reset();
    m_roomCache.reset();
    m_roomPictureCache.reset();
    m_userToRoomRelationCache.reset();
    m_textMessageCache.reset();
    m_attachmentCache.reset();
    m_attachmentUploadTaskCache.reset();
    m_attachmentDownloadTaskCache.reset();
    m_localDataItemCache.reset();
    m_serverPropertyCache.reset();
    // A deleted QObject child leaves its parent's list, so the base destructor does not delete the
    // storage a second time.
    delete m_storage;
    qDebug() << "🔥 CACHE DESTROYED";
}

UserDao* StorageCacheImpl::userDao() const
{
    return m_userCache.get();
}

UserPictureDao* StorageCacheImpl::userPictureDao() const
{
    return m_userPictureCache.get();
}

RoomDao* StorageCacheImpl::roomDao() const
{
    return m_roomCache.get();
}

RoomPictureDao* StorageCacheImpl::roomPictureDao() const
{
    return m_roomPictureCache.get();
}

UserToRoomRelationDao* StorageCacheImpl::userToRoomRelationDao() const
{
    return m_userToRoomRelationCache.get();
}

TextMessageDao* StorageCacheImpl::textMessageDao() const
{
    return m_textMessageCache.get();
}

AttachmentDao* StorageCacheImpl::attachmentDao() const
{
    return m_attachmentCache.get();
}

AttachmentUploadTaskDao* StorageCacheImpl::attachmentUploadTaskDao() const
{
    return m_attachmentUploadTaskCache.get();
}

AttachmentDownloadTaskDao* StorageCacheImpl::attachmentDownloadTaskDao() const
{
    return m_attachmentDownloadTaskCache.get();
}

LocalDataItemDao* StorageCacheImpl::localDataItemDao() const
{
    return m_localDataItemCache.get();
}

ServerPropertyDao* StorageCacheImpl::serverPropertyDao() const
{
    return m_serverPropertyCache.get();
}

UserSessionSnapshotDao* StorageCacheImpl::userSessionSnapshotDao() const
{
    // Handed out directly from the storage, so clearCache() has no bearing on it.
    return m_storage->userSessionSnapshotDao();
}

QString StorageCacheImpl::databaseFilePathName() const
{
    return m_storage->databaseFilePathName();
}

// Drops only what is held in memory. The cache objects stay, so DAO pointers already handed out
// and the listener link remain valid.
void StorageCacheImpl::clearCache()
{
    m_userCache->clear();
    m_userPictureCache->clear();
    m_roomCache->clear();
    m_roomPictureCache->clear();
    m_userToRoomRelationCache->clear();
    m_textMessageCache->clear();
    m_attachmentCache->clear();
    m_attachmentUploadTaskCache->clear();
    m_attachmentDownloadTaskCache->clear();
    m_localDataItemCache->clear();
    m_serverPropertyCache->clear();
}

void StorageCacheImpl::saveCache()
{
    saveToLocalDataItem();
}

void StorageCacheImpl::beginOperation()
{
    m_storage->beginOperation();
}

void StorageCacheImpl::endOperation()
{
    m_storage->endOperation();
}

void StorageCacheImpl::undoOperation()
{
    try {
        m_storage->undoOperation();
    } catch (...) {
        // A failed undo leaves it unclear which writes still stand, so the caches are emptied here
        // too before the same exception goes on to the caller.
        clearCache();
        throw;
    }
    clearCache();
}

QString StorageCacheImpl::toString() const
{
    const QStringList parts{m_userCache->toString(),
                            m_userPictureCache->toString(),
                            m_roomCache->toString(),
                            m_roomPictureCache->toString(),
                            m_userToRoomRelationCache->toString(),
                            m_textMessageCache->toString(),
                            m_attachmentCache->toString(),
                            m_attachmentUploadTaskCache->toString(),
                            m_attachmentDownloadTaskCache->toString(),
                            m_localDataItemCache->toString(),
                            m_serverPropertyCache->toString()};
    return StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)) + QLatin1Char('[')
        + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void StorageCacheImpl::loadFromLocalDataItem()
{
    qDebug() << "🔥 LOADING CACHE";
    const QList<LocalDataItem> items =
        localDataItemDao()->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1);
    if (items.isEmpty()) {
        qDebug() << "🔥 CACHE IS EMPTY";
        return;
    }
    // Deleted before it is read, so that it is never read twice; this drops the triggers too.
    localDataItemDao()->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
    // Should there be several items, the last one counts. A refusal is only logged, since the
    // snapshot merely saves time and the data can be read from the tables.
    if (!fromByteArray(items.last().data()))
        qCritical() << "Can't deserialize StorageCacheImpl, app start may slow down";
    qDebug() << "🔥 CACHE LOADED";
}

void StorageCacheImpl::saveToLocalDataItem()
{
    qDebug() << "🔥 SAVING CACHE";
    // Removes earlier snapshots so that only the new one remains. If a later step throws, there is
    // simply none to load at the next start.
    localDataItemDao()->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
    const qint64 id = localDataItemDao()->nextLocalDataItemId();
    // Storing it arms the triggers and commits at once.
    localDataItemDao()->insertOrReplaceLocalDataItem(LocalDataItem(id, LocalDataItemDataType::StorageCache, toByteArray()));
    qDebug() << "🔥 CACHE SAVED";
}

// Layout: 16-bit version, payload, SHA-1 of the payload. fromByteArray() must read the same fields
// in the same order. Only the text-message cache contributes to the payload.
QByteArray StorageCacheImpl::toByteArray() const
{
    const QByteArray payload = m_textMessageCache->toByteArray();
    ArgList args;
    args.appendInt16(kSerializationVersion);
    args.appendByteArray(payload);
    args.appendByteArray(QCryptographicHash::hash(payload, QCryptographicHash::Sha1));
    return args.data();
}

bool StorageCacheImpl::fromByteArray(const QByteArray& bytes)
{
    // Starts from empty caches, so the early returns below leave nothing behind.
    clearCache();
    ArgReader reader(bytes);
    const qint16 version = reader.nextInt16();
    // Checked before the comparison, so that data too short to hold a version is reported as a
    // read error and not as a wrong version.
    if (reader.hasError()) {
        qCritical().noquote() << reader.errorText();
        return false;
    }
    // Only an exact match is accepted: a stored 2 is refused just as a stored 0 is, with no
    // attempt to convert.
    if (version != kSerializationVersion) {
        qCritical().noquote() << QStringLiteral("Wrong serialization version: %1, %2 expected")
                                     .arg(version)
                                     .arg(kSerializationVersion);
        return false;
    }
    const QByteArray payload = reader.nextByteArray();
    const QByteArray checksum = reader.nextByteArray();
    if (reader.hasError()) {
        qCritical().noquote() << reader.errorText();
        return false;
    }
    // Compared before the payload is parsed, so damaged bytes do not reach the text-message cache.
    if (QCryptographicHash::hash(payload, QCryptographicHash::Sha1) != checksum) {
        qCritical() << "Checksum mismatch";
        return false;
    }
    if (!m_textMessageCache->fromByteArray(payload)) {
        // Nothing of a partly read snapshot stays.
        clearCache();
        return false;
    }
    return true;
}

}  // namespace storage_cache_impl
