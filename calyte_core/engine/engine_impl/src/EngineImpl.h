/*
 * Declares the concrete Engine, which holds one pointer per engine and one to the storage they
 * share. Callers work through the Engine interface, while the members keep the implementation
 * types. Events travel the other way, from an engine through the emitEngineEvent slot to the
 * inherited engineEvent signal.
 */
#pragma once

#include "Engine.h"

// Declared outside the namespace on purpose: inside engine_impl it would name a different class
// from the global Storage.
class Storage;

namespace engine_impl {

// Forward declarations are enough for pointer members and keep the implementation headers out of
// every file that includes this one.
class AttachmentDownloadTaskEngineImpl;
class AttachmentEngineImpl;
class AttachmentUploadTaskEngineImpl;
class LocalDataItemEngineImpl;
class RoomEngineImpl;
class RoomPictureEngineImpl;
class ServerPropertyEngineImpl;
class TextMessageEngineImpl;
class UserEngineImpl;
class UserPictureEngineImpl;
class UserSessionSnapshotEngineImpl;
class UserToRoomRelationEngineImpl;

// The engine over the caching storage, which it takes as its first QObject child: deleting the
// engine deletes the storage (which saves and commits) before the twelve engines.
class EngineImpl final : public Engine
{
    Q_OBJECT

public:
    EngineImpl(Storage* storage, QObject* parent);

    UserEngine* userEngine() const override;
    // The one accessor without const, as in Engine, so it cannot be called through a const Engine.
    UserPictureEngine* userPictureEngine() override;
    RoomEngine* roomEngine() const override;
    RoomPictureEngine* roomPictureEngine() const override;
    UserToRoomRelationEngine* userToRoomRelationEngine() const override;
    TextMessageEngine* textMessageEngine() const override;
    AttachmentEngine* attachmentEngine() const override;
    AttachmentUploadTaskEngine* attachmentUploadTaskEngine() const override;
    AttachmentDownloadTaskEngine* attachmentDownloadTaskEngine() const override;
    LocalDataItemEngine* localDataItemEngine() const override;
    QString databaseFilePathName() const override;
    ServerPropertyEngine* serverPropertyEngine() const override;
    UserSessionSnapshotEngine* userSessionSnapshotEngine() const override;
    void clearStorageCache() const override;

public slots:
    // Being public, it also lets code that holds an EngineImpl announce an event that no engine
    // emitted.
    void emitEngineEvent(const EngineEvent& event);

private:
    template <typename Implementation>
    Implementation* create();

    // These pointers are set in the constructor and not changed afterwards. QObject parentage owns
    // the objects, so nothing here deletes them.
    Storage* m_storage;
    UserEngineImpl* m_userEngine;
    UserPictureEngineImpl* m_userPictureEngine;
    RoomEngineImpl* m_roomEngine;
    RoomPictureEngineImpl* m_roomPictureEngine;
    UserToRoomRelationEngineImpl* m_userToRoomRelationEngine;
    TextMessageEngineImpl* m_textMessageEngine;
    AttachmentEngineImpl* m_attachmentEngine;
    AttachmentUploadTaskEngineImpl* m_attachmentUploadTaskEngine;
    AttachmentDownloadTaskEngineImpl* m_attachmentDownloadTaskEngine;
    LocalDataItemEngineImpl* m_localDataItemEngine;
    ServerPropertyEngineImpl* m_serverPropertyEngine;
    UserSessionSnapshotEngineImpl* m_userSessionSnapshotEngine;
};

}  // namespace engine_impl
