/*
 * Gives the generic picture operations room-specific names, each a non-virtual inline call to the
 * PictureEngine method that an implementation overrides. QObject must stay the first base class,
 * because moc requires it.
 */
#pragma once

#include "EngineEvent.h"
#include "PictureEngine.h"
#include "RoomPicture.h"
#include "RoomPictureProperties.h"

#include <QObject>

// Room pictures.
class RoomPictureEngine : public QObject, public PictureEngine<RoomPicture, RoomPictureProperties>
{
    Q_OBJECT

public:
    explicit RoomPictureEngine(QObject* parent)
        : QObject(parent)
    {
    }

    void createOrUpdateRoomPicture(qint64 roomId, const QByteArray& imageData, const RoomPictureProperties& properties)
    {
        createOrUpdate(roomId, imageData, properties);
    }
    // No id is passed here, so the owner comes from the picture itself.
    void createOrUpdateRoomPicture(const RoomPicture& roomPicture) { createOrUpdate(roomPicture); }
    void deleteRoomPictureByRoomId(qint64 roomId) { deleteByOwnerId(roomId); }
    RoomPicture findRoomPictureByRoomId(qint64 roomId) const { return findByOwnerId(roomId); }
    QByteArray roomPicturesChecksumByRoomIds(const FlatSet<qint64>& roomIds) const
    {
        return checksumByOwnerIds(roomIds);
    }
    qint64 roomPictureLastModifiedUtcMillisByRoomId(qint64 roomId) const
    {
        return lastModifiedUtcMillisByOwnerId(roomId);
    }
    qint64 roomPictureCount() const { return count(); }

signals:
    // Declared here because PictureEngine is a plain template without QObject, and moc does not
    // support Q_OBJECT in class templates.
    void engineEvent(const EngineEvent& event);
};
