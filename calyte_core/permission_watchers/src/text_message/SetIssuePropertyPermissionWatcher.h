#pragma once

#include "PermissionWatcher.h"

// Setting an issue's assignees, priority, type or status: a member who may edit the message, or, for an issue,
// its author, an assignee, or a member with canChangePropertiesOfUnrelatedIssues.
class SetIssuePropertyPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    SetIssuePropertyPermissionWatcher(qint64 textMessageId, qint64 requesterUserId, Engine* engine,
                                      QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_textMessageId;
};
