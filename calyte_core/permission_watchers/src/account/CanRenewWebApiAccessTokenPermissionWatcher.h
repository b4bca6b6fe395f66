#pragma once

#include "PermissionWatcher.h"

// Renewing a user's Web API access token: an active administrator for anybody, a user for himself with
// canRenewWebApiAccessToken.
class CanRenewWebApiAccessTokenPermissionWatcher : public PermissionWatcher
{
    Q_OBJECT

public:
    CanRenewWebApiAccessTokenPermissionWatcher(qint64 targetUserId, qint64 requesterUserId, Engine* engine,
                                               QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;
    Permission determinePermission() const override;

private:
    qint64 m_targetUserId;
};
