#pragma once

#include "ClientType.h"
#include "UserSessionInfo.h"

#include <QByteArray>
#include <QtGlobal>

class CalyteServerConfig;
class UserSession;

class UserSessionUtil
{
public:
    // 32 random bytes.
    static QByteArray generateUserSessionId();
    // The idle time after which a session of the type ends; -1 when it has none.
    static qint64 userSessionExpireTimeoutInMillis(const ClientType& clientType, const CalyteServerConfig& config);
    static UserSessionInfo toUserSessionInfo(const UserSession* session);
    // The IPv4 address (also one mapped into IPv6) of the most recently bound connection; 0
    // without connection or for another address.
    static quint32 clientIpV4Address(const UserSession* session);
};
