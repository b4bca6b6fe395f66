/*
 * Helpers around a user session: a random id for a new one, the idle limit of its client type, and
 * the info record built from a live session, whose address is looked up through the connections
 * bound to it. They keep no state of their own.
 */
#include "UserSessionUtil.h"

#include "CalyteServer.h"
#include "CalyteServerConfig.h"
#include "RandomUtil.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"

QByteArray UserSessionUtil::generateUserSessionId()
{
    return RandomUtil::randomByteArray(32);
}

qint64 UserSessionUtil::userSessionExpireTimeoutInMillis(const ClientType& clientType, const CalyteServerConfig& config)
{
    // The length of a second is itself a setting: at 1000, a limit of 1800 s gives 1,800,000 ms,
    // and a smaller value shortens both limits alike.
    const qint64 secondMillis = config.intervals().sessionTimeoutSecondMillis;
    if (clientType == ClientType::Web)
        return qint64(config.webApiSessionTimeoutInSec()) * secondMillis;
    if (clientType.isMobile())
        return qint64(config.mobileSessionTimeoutInSec()) * secondMillis;
    return -1;
}

UserSessionInfo UserSessionUtil::toUserSessionInfo(const UserSession* session)
{
    return UserSessionInfo(session->userSessionIdHash(), session->createdUtcMillis(), clientIpV4Address(session),
                           qint8(session->clientType().value()));
}

quint32 UserSessionUtil::clientIpV4Address(const UserSession* session)
{
    const TcpConnectionList connections =
        session->server()->tcpConnectionPool()->connectionsByUserSessionId(session->userSessionId());
    if (connections.isEmpty() || connections.first() == nullptr)
        return 0;
    bool isIpV4 = false;
    const quint32 address = connections.first()->peerAddress().toIPv4Address(&isIpV4);
    return isIpV4 ? address : 0;
}
