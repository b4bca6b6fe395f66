#pragma once

#include "AttachmentDownloadTaskEngine.h"
#include "AttachmentEngine.h"
#include "AttachmentUploadTaskEngine.h"
#include "EngineEvent.h"
#include "LocalDataItemEngine.h"
#include "RoomEngine.h"
#include "RoomPictureEngine.h"
#include "ServerPropertyEngine.h"
#include "TextMessageEngine.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"
#include "UserSessionSnapshotEngine.h"
#include "UserToRoomRelationEngine.h"

#include <QObject>
#include <QString>

// The domain layer every change of persistent data goes through. It hands out one engine per
// kind of data and re-emits each event any of them announces, synchronously: listeners run inside
// the engine call, in connection order, and an engine call they make delivers its own events
// inside theirs. The accessors never return null and keep their objects for the engine's life.
class Engine : public QObject
{
    Q_OBJECT

public:
    explicit Engine(QObject* parent);
    ~Engine() override;

    virtual UserEngine* userEngine() const = 0;
    virtual UserPictureEngine* userPictureEngine() = 0;
    virtual RoomEngine* roomEngine() const = 0;
    virtual RoomPictureEngine* roomPictureEngine() const = 0;
    virtual UserToRoomRelationEngine* userToRoomRelationEngine() const = 0;
    virtual TextMessageEngine* textMessageEngine() const = 0;
    virtual AttachmentEngine* attachmentEngine() const = 0;
    virtual AttachmentUploadTaskEngine* attachmentUploadTaskEngine() const = 0;
    virtual AttachmentDownloadTaskEngine* attachmentDownloadTaskEngine() const = 0;
    virtual LocalDataItemEngine* localDataItemEngine() const = 0;
    virtual QString databaseFilePathName() const = 0;
    virtual ServerPropertyEngine* serverPropertyEngine() const = 0;
    virtual UserSessionSnapshotEngine* userSessionSnapshotEngine() const = 0;
    // Empties the storage's in-memory caches; stored data stays as it is.
    virtual void clearStorageCache() const = 0;

    // Whether the process's application object is a graphical one (the engine is shared with the
    // client application). An application object must exist.
    static bool isClientSide();
    static bool isServerSide();

signals:
    void engineEvent(const EngineEvent& event);
};
