/*
 * Builds the room picture engine from the PictureEngineImpl template. RoomPictureKind is its
 * compile-time parameter: the aliases choose interface, DAO and event types, and the static
 * functions answer questions about the owning room, so no object of it is needed.
 */
#pragma once

#include "PictureEngineImpl.h"
#include "RoomPictureDao.h"
#include "RoomPictureDeletedEngineEvent.h"
#include "RoomPictureEngine.h"
#include "RoomPictureUpdatedEngineEvent.h"

#include <QString>

namespace engine_impl {

struct RoomPictureKind
{
    using Interface = RoomPictureEngine;
    using Dao = RoomPictureDao;
    using ChangedEvent = RoomPictureUpdatedEngineEvent;
    using DeletedEvent = RoomPictureDeletedEngineEvent;

    static RoomPictureDao* dao(Storage* storage);
    static bool ownerExists(Storage* storage, qint64 roomId);
    static QString msgOwnerNotFound(qint64 roomId);
};

// Room pictures: the image bytes as the client sent them, with their times.
class RoomPictureEngineImpl final : public PictureEngineImpl<RoomPictureKind>
{
public:
    using PictureEngineImpl::PictureEngineImpl;
};

}  // namespace engine_impl
