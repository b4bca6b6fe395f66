#include "PingTimesResponse.h"

namespace client_server_protocol {

ArgList PingTimesResponse::toArgs() const
{
    ArgList args = ResponseOf::toArgs();
    const QMultiMap<qint64, QList<short>>& times = m_pingTimes.userIdToRoundTripTimes();
    for (auto it = times.cbegin(); it != times.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendInt16List(it.value());
    }
    return args;
}

PingTimesResponse PingTimesResponse::fromArgs(const ArgList& args)
{
    PingTimesResponse response = ResponseOf::fromArgs(args);
    if (response.isNull())
        return response;
    // Each entry goes before the ones already held for its user id; the writer's order for one
    // user id thus comes back reversed, as with every insertion into the map.
    for (qint64 index = 1; index < args.size(); index += 2) {
        qint64 userId = 0;
        args.getInt64(index, &userId);
        QList<qint16> roundTripTimes;
        args.getInt16List(index + 1, &roundTripTimes);
        response.m_pingTimes.insert(userId, roundTripTimes);
    }
    return response;
}

QString PingTimesResponse::toString() const
{
    ToStringHelper helper(type().name(), Response::toString());
    helper.append(QStringLiteral("m_pingTimes.toString()"), m_pingTimes.toString());
    return helper.toString();
}

}  // namespace client_server_protocol
