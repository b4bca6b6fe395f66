/*
 * Packs a ping's answer into an ArgList of request id and timestamp, and reads it back. The reads
 * in fromArgs() must keep the order of the appends in toArgs(). The id is held by the Response
 * base and the timestamp here.
 */
#include "PingResponse.h"

#include "ArgReader.h"
#include "ToStringHelper.h"

#include <QDebug>

namespace calyte_server_control_protocol {

PingResponse::PingResponse()
    : Response(NetworkMessageType::PingResponse)
{
}

PingResponse::PingResponse(qint32 requestId, qint64 clientTimestampUtcMillis)
    : Response(NetworkMessageType::PingResponse, requestId)
    , m_clientTimestampUtcMillis(clientTimestampUtcMillis)
{
}

ArgList PingResponse::toArgs() const
{
    ArgList args;
    args.appendInt32(requestId());
    args.appendInt64(m_clientTimestampUtcMillis);
    return args;
}

QString PingResponse::toString() const
{
    ToStringHelper helper = textHelper();
    helper.append(QStringLiteral("m_requestId"), QString::number(requestId()));
    helper.append(QStringLiteral("m_clientTimestampUtcMillis"), QString::number(m_clientTimestampUtcMillis));
    return helper.toString();
}

PingResponse PingResponse::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.nextInt32();
    const qint64 clientTimestampUtcMillis = reader.nextInt64();
    // A good id with a bad timestamp still gives the null response, whose id is 0, so the id that
    // was read is lost to the caller.
    if (reader.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return PingResponse();
    }
    return PingResponse(requestId, clientTimestampUtcMillis);
}

}  // namespace calyte_server_control_protocol
