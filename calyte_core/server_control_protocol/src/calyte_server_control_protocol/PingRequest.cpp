/*
 * Packs a ping into an ArgList of request id, timestamp and process id, and reads it back.
 * fromArgs() takes the items by position and type, so its reads must follow the order of the
 * appends in toArgs(). The request id is held by the Request base, the other two values here.
 */
#include "PingRequest.h"

#include "ArgReader.h"
#include "ToStringHelper.h"

#include <QDebug>

namespace calyte_server_control_protocol {

PingRequest::PingRequest()
    : Request(NetworkMessageType::PingRequest)
{
}

PingRequest::PingRequest(qint32 requestId, qint64 clientTimestampUtcMillis, qint64 processId)
    : Request(NetworkMessageType::PingRequest, requestId)
    , m_clientTimestampUtcMillis(clientTimestampUtcMillis)
    , m_processId(processId)
{
}

ArgList PingRequest::toArgs() const
{
    ArgList args;
    args.appendInt32(requestId());
    args.appendInt64(m_clientTimestampUtcMillis);
    args.appendInt64(m_processId);
    return args;
}

QString PingRequest::toString() const
{
    ToStringHelper helper = textHelper();
    helper.append(QStringLiteral("m_requestId"), QString::number(requestId()));
    helper.append(QStringLiteral("m_clientTimestampUtcMillis"), QString::number(m_clientTimestampUtcMillis));
    return helper.toString();
}

PingRequest PingRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.nextInt32();
    const qint64 clientTimestampUtcMillis = reader.nextInt64();
    const qint64 processId = reader.nextInt64();
    // A failed read of one item discards the whole request: the null one returned has id 0.
    if (reader.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return PingRequest();
    }
    return PingRequest(requestId, clientTimestampUtcMillis, processId);
}

}  // namespace calyte_server_control_protocol
