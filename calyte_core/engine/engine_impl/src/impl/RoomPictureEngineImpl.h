#pragma once

#include "EngineEvent.h"
#include "RoomPictureEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// Room pictures: the image bytes as the client sent them, with their times.
class RoomPictureEngineImpl final : public RoomPictureEngine
{
    Q_OBJECT

public:
    RoomPictureEngineImpl(Storage* storage, Engine* engine);

    void createOrUpdateRoomPicture(qint64 roomId,
                                   const QByteArray& imageData,
                                   const RoomPictureProperties& properties) override;
    void createOrUpdateRoomPicture(const RoomPicture& roomPicture) override;
    void deleteRoomPictureByRoomId(qint64 roomId) override;
    RoomPicture findRoomPictureByRoomId(qint64 roomId) const override;
    QByteArray roomPicturesChecksumByRoomIds(const FlatSet<qint64>& roomIds) const override;
    qint64 roomPictureLastModifiedUtcMillisByRoomId(qint64 roomId) const override;
    qint64 roomPictureCount() const override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    bool roomExists(qint64 roomId) const;

    Storage* m_storage;
    [[maybe_unused]] Engine* m_engine;
};

}  // namespace engine_impl
