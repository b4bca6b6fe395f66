#pragma once

#include "EngineEvent.h"
#include "FlatSet.h"

#include <QtGlobal>

// A membership ended; the users to tell were taken before the removal.
class UserToRoomRelationDeletedEngineEvent : public EngineEvent
{
public:
    UserToRoomRelationDeletedEngineEvent(qint64 userId, qint64 roomId, const FlatSet<qint64>& usersToNotify);

    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& usersToNotify() const { return m_usersToNotify; }

    QString toString() const override;

private:
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    FlatSet<qint64> m_usersToNotify;
};
