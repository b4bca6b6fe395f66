#pragma once

#include "PermissionWatcher.h"

// Creating a meeting in a room: the effective room right canCreateMeetings, and never as a comment.
class CreateMeetingsPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    CreateMeetingsPermissionWatcher(qint64 roomId, bool isComment, qint64 requesterUserId, Engine* engine,
                                    QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_roomId;
    bool m_isComment;
};
