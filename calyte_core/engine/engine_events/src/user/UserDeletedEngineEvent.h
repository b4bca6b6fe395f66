#pragma once

#include "EngineEvent.h"
#include "FlatSet.h"

#include <QtGlobal>

// A user account was deleted, with the attachments that went with it and the users to tell.
class UserDeletedEngineEvent : public EngineEvent
{
public:
    UserDeletedEngineEvent(qint64 userId,
                           const FlatSet<qint64>& deletedAttachmentIds,
                           const FlatSet<qint64>& usersToNotify);

    qint64 userId() const { return m_userId; }
    const FlatSet<qint64>& deletedAttachmentIds() const { return m_deletedAttachmentIds; }
    const FlatSet<qint64>& usersToNotify() const { return m_usersToNotify; }

    QString toString() const override;

private:
    qint64 m_userId = 0;
    FlatSet<qint64> m_deletedAttachmentIds;
    FlatSet<qint64> m_usersToNotify;
};
