#pragma once

#include "AttachmentDao.h"
#include "AttachmentDownloadTaskDao.h"
#include "AttachmentUploadTaskDao.h"
#include "LocalDataItemDao.h"
#include "RoomDao.h"
#include "RoomPictureDao.h"
#include "ServerPropertyDao.h"
#include "TextMessageDao.h"
#include "UserDao.h"
#include "UserPictureDao.h"
#include "UserSessionSnapshotDao.h"
#include "UserToRoomRelationDao.h"

#include <QObject>
#include <QString>

// The boundary between the engine and persistence: one data-access object per kind of stored
// record. The DAOs belong to the storage and live as long as it; callers never delete them.
// The database and the caching implementations rely on this exact order of operations.
class Storage : public QObject
{
    Q_OBJECT

public:
    explicit Storage(QObject* parent);
    ~Storage() override;

    virtual UserDao* userDao() const = 0;
    virtual UserPictureDao* userPictureDao() const = 0;
    virtual RoomDao* roomDao() const = 0;
    virtual RoomPictureDao* roomPictureDao() const = 0;
    virtual UserToRoomRelationDao* userToRoomRelationDao() const = 0;
    virtual TextMessageDao* textMessageDao() const = 0;
    virtual AttachmentDao* attachmentDao() const = 0;
    virtual AttachmentUploadTaskDao* attachmentUploadTaskDao() const = 0;
    virtual AttachmentDownloadTaskDao* attachmentDownloadTaskDao() const = 0;
    virtual LocalDataItemDao* localDataItemDao() const = 0;
    virtual ServerPropertyDao* serverPropertyDao() const = 0;
    virtual UserSessionSnapshotDao* userSessionSnapshotDao() const = 0;
    virtual QString databaseFilePathName() const = 0;
    // Only a caching storage has anything to clear or save.
    virtual void clearCache();
    virtual void saveCache();
    // Brackets of the event dispatch around each event it delivers:
    //   beginOperation(); try { deliver; endOperation(); }
    //   catch (const DataLayerException&) { log; undoOperation(); }
    // undoOperation() takes back the writes of the failed operation only (also after an
    // endOperation() that threw); what earlier operations wrote stays. A caching storage also
    // clears its caches there. Empty in a storage without transactions.
    virtual void beginOperation();
    virtual void endOperation();
    virtual void undoOperation();
};
