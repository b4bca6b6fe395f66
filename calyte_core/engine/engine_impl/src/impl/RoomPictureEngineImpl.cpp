#include "RoomPictureEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

RoomPictureEngineImpl::RoomPictureEngineImpl(Storage* storage, Engine* engine)
    : RoomPictureEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void RoomPictureEngineImpl::createOrUpdateRoomPicture(qint64, const QByteArray&, const RoomPictureProperties&)
{
    qCritical() << "Not built yet";
}

void RoomPictureEngineImpl::createOrUpdateRoomPicture(const RoomPicture&)
{
    qCritical() << "Not built yet";
}

void RoomPictureEngineImpl::deleteRoomPictureByRoomId(qint64)
{
    qCritical() << "Not built yet";
}

RoomPicture RoomPictureEngineImpl::findRoomPictureByRoomId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

QByteArray RoomPictureEngineImpl::roomPicturesChecksumByRoomIds(const FlatSet<qint64>&) const
{
    qCritical() << "Not built yet";
    return {};
}

qint64 RoomPictureEngineImpl::roomPictureLastModifiedUtcMillisByRoomId(qint64) const
{
    qCritical() << "Not built yet";
    return -1;
}

qint64 RoomPictureEngineImpl::roomPictureCount() const
{
    qCritical() << "Not built yet";
    return 0;
}

}  // namespace engine_impl
