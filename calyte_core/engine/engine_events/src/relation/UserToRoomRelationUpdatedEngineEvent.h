#pragma once

#include "EngineEvent.h"

#include <QtGlobal>

// A membership's own settings changed; listeners read the relation as stored now.
class UserToRoomRelationUpdatedEngineEvent : public EngineEvent
{
public:
    UserToRoomRelationUpdatedEngineEvent(qint64 userId, qint64 roomId);

    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }

    QString toString() const override;

private:
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
};
