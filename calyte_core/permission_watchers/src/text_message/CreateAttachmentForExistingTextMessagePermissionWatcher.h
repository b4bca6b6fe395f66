#pragma once

#include "PermissionWatcher.h"

// Attaching a file to an existing message: an active administrator or moderator member of its room, or its
// author who may edit it and attach files to his own messages.
class CreateAttachmentForExistingTextMessagePermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    CreateAttachmentForExistingTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                                            Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_textMessageId;
};
