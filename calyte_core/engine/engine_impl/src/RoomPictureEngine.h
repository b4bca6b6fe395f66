#pragma once

#include "FlatSet.h"
#include "RoomPicture.h"
#include "RoomPictureProperties.h"

#include <QByteArray>
#include <QObject>

// Room pictures.
class RoomPictureEngine : public QObject
{
    Q_OBJECT

public:
    explicit RoomPictureEngine(QObject* parent)
        : QObject(parent)
    {
    }

    virtual void createOrUpdateRoomPicture(qint64 roomId,
                                           const QByteArray& imageData,
                                           const RoomPictureProperties& properties) = 0;
    virtual void createOrUpdateRoomPicture(const RoomPicture& roomPicture) = 0;
    virtual void deleteRoomPictureByRoomId(qint64 roomId) = 0;
    virtual RoomPicture findRoomPictureByRoomId(qint64 roomId) const = 0;
    virtual QByteArray roomPicturesChecksumByRoomIds(const FlatSet<qint64>& roomIds) const = 0;
    virtual qint64 roomPictureLastModifiedUtcMillisByRoomId(qint64 roomId) const = 0;
    virtual qint64 roomPictureCount() const = 0;
};
