#pragma once

#include "PermissionWatcher.h"

// Attaching a file to a message that is created with it: a member with the right to send files into the room,
// in the main thread or in a discussion.
class CreateAttachmentWithNewTextMessagePermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    CreateAttachmentWithNewTextMessagePermissionWatcher(qint64 roomId, bool isComment, qint64 requesterUserId,
                                                        Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
    bool m_isComment;
};
