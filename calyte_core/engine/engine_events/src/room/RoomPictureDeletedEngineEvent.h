/*
 * Tells receivers by room id that the picture is gone, without carrying the picture.
 */
#pragma once

#include "EngineEvent.h"

#include <QtGlobal>

// A room's picture was removed.
class RoomPictureDeletedEngineEvent : public EngineEvent
{
public:
    explicit RoomPictureDeletedEngineEvent(qint64 roomId);

    qint64 roomId() const { return m_roomId; }

    QString toString() const override;

private:
    qint64 m_roomId = 0;
};
