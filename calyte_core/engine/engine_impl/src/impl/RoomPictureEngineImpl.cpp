/*
 * Ties the generic picture engine to rooms: it picks the room picture DAO, and a room id counts as
 * an owner when its lookup is not null.
 */
#include "RoomPictureEngineImpl.h"

#include "EngineError.h"
#include "Storage.h"

namespace engine_impl {

RoomPictureDao* RoomPictureKind::dao(Storage* storage)
{
    return storage->roomPictureDao();
}

bool RoomPictureKind::ownerExists(Storage* storage, qint64 roomId)
{
    return !storage->roomDao()->findRoomByRoomId(roomId).isNull();
}

QString RoomPictureKind::msgOwnerNotFound(qint64 roomId)
{
    return EngineError::msgRoomNotFoundByRoomId(roomId);
}

}  // namespace engine_impl
