/*
 * Builds the concrete engines over one shared Storage and joins their events into a single signal.
 * The constructor adopts the storage, then create() makes each engine with that storage and this
 * object as parent, and connects its engineEvent to emitEngineEvent, which emits the signal again.
 * The accessors only return the stored pointers. They are defined here because converting an
 * implementation pointer to its interface needs the full class, which the header only
 * forward-declares.
 */
#include "EngineImpl.h"

#include "AttachmentDownloadTaskEngineImpl.h"
#include "AttachmentEngineImpl.h"
#include "AttachmentUploadTaskEngineImpl.h"
#include "LocalDataItemEngineImpl.h"
#include "RoomEngineImpl.h"
#include "RoomPictureEngineImpl.h"
#include "ServerPropertyEngineImpl.h"
#include "Storage.h"
#include "TextMessageEngineImpl.h"
#include "UserEngineImpl.h"
#include "UserPictureEngineImpl.h"
#include "UserSessionSnapshotEngineImpl.h"
#include "UserToRoomRelationEngineImpl.h"

namespace engine_impl {

EngineImpl::EngineImpl(Storage* storage, QObject* parent)
    : Engine(parent)
    , m_storage(storage)
{
    // Storage must not be null. Children are deleted by the QObject destructor, after the
    // EngineImpl part is gone, so an engine's destructor may use neither the storage nor the
    // accessors.
    m_storage->setParent(this);
    // Children are deleted in creation order, so this order is also the order of destruction.
    m_userEngine = create<UserEngineImpl>();
    m_userPictureEngine = create<UserPictureEngineImpl>();
    m_roomEngine = create<RoomEngineImpl>();
    m_roomPictureEngine = create<RoomPictureEngineImpl>();
    m_userToRoomRelationEngine = create<UserToRoomRelationEngineImpl>();
    m_textMessageEngine = create<TextMessageEngineImpl>();
    m_attachmentEngine = create<AttachmentEngineImpl>();
    m_attachmentUploadTaskEngine = create<AttachmentUploadTaskEngineImpl>();
    m_attachmentDownloadTaskEngine = create<AttachmentDownloadTaskEngineImpl>();
    m_localDataItemEngine = create<LocalDataItemEngineImpl>();
    m_serverPropertyEngine = create<ServerPropertyEngineImpl>();
    m_userSessionSnapshotEngine = create<UserSessionSnapshotEngineImpl>();
}

// Defined in this source file, so it can be instantiated only here. A new engine class needs a
// constructor taking (Storage*, parent) and an engineEvent signal that is not overloaded, or the
// connect does not compile.
template <typename Implementation>
Implementation* EngineImpl::create()
{
    // The member for this engine, and those for engines created later, are still unset while this
    // constructor runs, so it must not fetch them through the parent's accessors.
    auto* implementation = new Implementation(m_storage, this);
    // Connected after construction, so an event emitted inside the engine's constructor is not
    // passed on.
    connect(implementation, &Implementation::engineEvent, this, &EngineImpl::emitEngineEvent);
    return implementation;
}

UserEngine* EngineImpl::userEngine() const
{
    return m_userEngine;
}

UserPictureEngine* EngineImpl::userPictureEngine()
{
    return m_userPictureEngine;
}

RoomEngine* EngineImpl::roomEngine() const
{
    return m_roomEngine;
}

RoomPictureEngine* EngineImpl::roomPictureEngine() const
{
    return m_roomPictureEngine;
}

UserToRoomRelationEngine* EngineImpl::userToRoomRelationEngine() const
{
    return m_userToRoomRelationEngine;
}

TextMessageEngine* EngineImpl::textMessageEngine() const
{
    return m_textMessageEngine;
}

AttachmentEngine* EngineImpl::attachmentEngine() const
{
    return m_attachmentEngine;
}

AttachmentUploadTaskEngine* EngineImpl::attachmentUploadTaskEngine() const
{
    return m_attachmentUploadTaskEngine;
}

AttachmentDownloadTaskEngine* EngineImpl::attachmentDownloadTaskEngine() const
{
    return m_attachmentDownloadTaskEngine;
}

LocalDataItemEngine* EngineImpl::localDataItemEngine() const
{
    return m_localDataItemEngine;
}

QString EngineImpl::databaseFilePathName() const
{
    return m_storage->databaseFilePathName();
}

ServerPropertyEngine* EngineImpl::serverPropertyEngine() const
{
    return m_serverPropertyEngine;
}

UserSessionSnapshotEngine* EngineImpl::userSessionSnapshotEngine() const
{
    return m_userSessionSnapshotEngine;
}

// Can be const because constness covers the m_storage pointer, not the Storage it points to.
void EngineImpl::clearStorageCache() const
{
    m_storage->clearCache();
}

void EngineImpl::emitEngineEvent(const EngineEvent& event)
{
    emit engineEvent(event);
}

}  // namespace engine_impl
