#pragma once

#include "PermissionWatcher.h"

// Moving an attachment into another message: whoever may delete the attachment and add one to the target
// message; the inner reasons are not passed on.
class MoveAttachmentToAnotherTextMessagePermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    MoveAttachmentToAnotherTextMessagePermissionWatcher(qint64 attachmentId, qint64 targetTextMessageId,
                                                        qint64 requesterUserId, Engine* engine,
                                                        QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_attachmentId;
    qint64 m_targetTextMessageId;
};
