/*
 * Carries the room's id but neither the new nor the old record.
 */
#pragma once

#include "EngineEvent.h"

#include <QtGlobal>

// A room's record changed.
class RoomUpdatedEngineEvent : public EngineEvent
{
public:
    explicit RoomUpdatedEngineEvent(qint64 roomId);

    qint64 roomId() const { return m_roomId; }

    QString toString() const override;

private:
    qint64 m_roomId = 0;
};
