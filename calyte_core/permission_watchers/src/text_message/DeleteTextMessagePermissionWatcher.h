#pragma once

#include "PermissionWatcher.h"

// Deleting a text message: an active administrator, a moderator of the message's room, or its author with the
// right to edit or delete his own messages.
class DeleteTextMessagePermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    DeleteTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId, Engine* engine,
                                       QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_textMessageId;
};
