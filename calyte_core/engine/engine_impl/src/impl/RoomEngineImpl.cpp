#include "RoomEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

RoomEngineImpl::RoomEngineImpl(Storage* storage, Engine* engine)
    : RoomEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

qint64 RoomEngineImpl::nextRoomId()
{
    qCritical() << "Not built yet";
    return 0;
}

void RoomEngineImpl::createRoom(const Room&, const UserToRoomRelationSet&)
{
    qCritical() << "Not built yet";
}

void RoomEngineImpl::createPrivateRoom(qint64, qint64)
{
    qCritical() << "Not built yet";
}

void RoomEngineImpl::updateRoom(const Room&)
{
    qCritical() << "Not built yet";
}

void RoomEngineImpl::deleteRoomByRoomId(qint64)
{
    qCritical() << "Not built yet";
}

void RoomEngineImpl::clearChatHistory(qint64, const TimeRange&)
{
    qCritical() << "Not built yet";
}

Room RoomEngineImpl::findRoomByRoomId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

Room RoomEngineImpl::findPrivateRoomByUserIds(qint64, qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

RoomSet RoomEngineImpl::roomsByRoomIds(const FlatSet<qint64>&) const
{
    qCritical() << "Not built yet";
    return {};
}

RoomSet RoomEngineImpl::roomsByUserId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

RoomSet RoomEngineImpl::roomsByUserIdAndRoomType(qint64, const RoomType&) const
{
    qCritical() << "Not built yet";
    return {};
}

FlatSet<qint64> RoomEngineImpl::roomIdsByUserIdAndRoomType(qint64, const RoomType&) const
{
    qCritical() << "Not built yet";
    return {};
}

RoomSet RoomEngineImpl::allRooms() const
{
    qCritical() << "Not built yet";
    return {};
}

bool RoomEngineImpl::isUserInRoom(qint64, qint64) const
{
    qCritical() << "Not built yet";
    return false;
}

}  // namespace engine_impl
