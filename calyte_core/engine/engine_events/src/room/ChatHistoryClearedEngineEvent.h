#pragma once

#include "EngineEvent.h"
#include "FlatSet.h"

#include <QtGlobal>

// Messages of a room were deleted in bulk, with their attachments and the users to tell.
class ChatHistoryClearedEngineEvent : public EngineEvent
{
public:
    ChatHistoryClearedEngineEvent(qint64 roomId,
                                  const FlatSet<qint64>& deletedAttachmentIds,
                                  const FlatSet<qint64>& usersToNotify);

    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& deletedAttachmentIds() const { return m_deletedAttachmentIds; }
    const FlatSet<qint64>& usersToNotify() const { return m_usersToNotify; }

    QString toString() const override;

private:
    qint64 m_roomId = 0;
    FlatSet<qint64> m_deletedAttachmentIds;
    FlatSet<qint64> m_usersToNotify;
};
