#pragma once

#include "UserSessionInfo.h"

#include <QList>

// The live sessions of one user as the session-info response carries them.
class UserSessionInfoList : public QList<UserSessionInfo>
{
public:
    UserSessionInfoList() = default;
    UserSessionInfoList(const QList<UserSessionInfo>& list)
        : QList<UserSessionInfo>(list)
    {
    }
};
