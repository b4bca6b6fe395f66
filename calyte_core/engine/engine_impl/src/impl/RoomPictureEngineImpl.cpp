#include "RoomPictureEngineImpl.h"

#include "Engine.h"
#include "EngineError.h"
#include "RoomPictureDeletedEngineEvent.h"
#include "RoomPictureUpdatedEngineEvent.h"
#include "Storage.h"

#include <QDateTime>
#include <QDebug>

namespace engine_impl {

RoomPictureEngineImpl::RoomPictureEngineImpl(Storage* storage, Engine* engine)
    : RoomPictureEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void RoomPictureEngineImpl::createOrUpdateRoomPicture(qint64 roomId,
                                                      const QByteArray& imageData,
                                                      const RoomPictureProperties& properties)
{
    if (!roomExists(roomId))
        return;
    RoomPictureDao* dao = m_storage->roomPictureDao();
    const RoomPicture stored = dao->findRoomPictureByRoomId(roomId);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    dao->insertOrReplaceRoomPicture(
        RoomPicture(roomId, imageData, properties, stored.isNull() ? now : stored.createdUtcMillis(), now));
    emit engineEvent(RoomPictureUpdatedEngineEvent(roomId));
}

void RoomPictureEngineImpl::createOrUpdateRoomPicture(const RoomPicture& roomPicture)
{
    if (!roomExists(roomPicture.roomId()))
        return;
    m_storage->roomPictureDao()->insertOrReplaceRoomPicture(roomPicture);
    emit engineEvent(RoomPictureUpdatedEngineEvent(roomPicture.roomId()));
}

void RoomPictureEngineImpl::deleteRoomPictureByRoomId(qint64 roomId)
{
    // Announced also when nothing was stored: every deleted room tells its picture is gone.
    m_storage->roomPictureDao()->deleteRoomPictureByRoomId(roomId);
    emit engineEvent(RoomPictureDeletedEngineEvent(roomId));
}

RoomPicture RoomPictureEngineImpl::findRoomPictureByRoomId(qint64 roomId) const
{
    return m_storage->roomPictureDao()->findRoomPictureByRoomId(roomId);
}

QByteArray RoomPictureEngineImpl::roomPicturesChecksumByRoomIds(const FlatSet<qint64>& roomIds) const
{
    return m_storage->roomPictureDao()->roomPicturesChecksumByRoomIds(roomIds);
}

qint64 RoomPictureEngineImpl::roomPictureLastModifiedUtcMillisByRoomId(qint64 roomId) const
{
    return m_storage->roomPictureDao()->roomPictureLastModifiedUtcMillisByRoomId(roomId);
}

qint64 RoomPictureEngineImpl::roomPictureCount() const
{
    return m_storage->roomPictureDao()->roomPictureCount();
}

bool RoomPictureEngineImpl::roomExists(qint64 roomId) const
{
    if (m_storage->roomDao()->findRoomByRoomId(roomId).isNull()) {
        qCritical() << EngineError::msgRoomNotFoundByRoomId(roomId);
        return false;
    }
    return true;
}

}  // namespace engine_impl
