/*
 * Packs the server's process id, working directory, host and port into an ArgList, behind the id
 * of the request they answer, and reads them back. toArgs() and fromArgs() must keep the same item
 * order. The directory and the host are neighbouring strings, so swapping them in one of the two
 * methods would pass the type check and mix up the values.
 */
#include "ServerInitialInfoResponse.h"

#include "ArgReader.h"
#include "ToStringHelper.h"

#include <QDebug>

namespace calyte_server_control_protocol {

ServerInitialInfoResponse::ServerInitialInfoResponse()
    : Response(NetworkMessageType::ServerInitialInfoResponse)
{
}

ServerInitialInfoResponse::ServerInitialInfoResponse(qint32 requestId, qint64 processId,
                                                     const QString& workingDirectory, const QString& host,
                                                     quint16 port)
    : Response(NetworkMessageType::ServerInitialInfoResponse, requestId)
    , m_processId(processId)
    , m_workingDirectory(workingDirectory)
    , m_host(host)
    , m_port(port)
{
}

ArgList ServerInitialInfoResponse::toArgs() const
{
    ArgList args;
    args.appendInt32(requestId());
    args.appendInt64(m_processId);
    args.appendString(m_workingDirectory);
    args.appendString(m_host);
    // Read back with nextUInt16(); the two must change together if the port's type changes. 16
    // bits hold the full port range, 0 to 65535.
    args.appendUInt16(m_port);
    return args;
}

QString ServerInitialInfoResponse::toString() const
{
    ToStringHelper helper = textHelper();
    helper.append(QStringLiteral("requestId()"), QString::number(requestId()));
    helper.append(QStringLiteral("m_processId"), QString::number(m_processId));
    helper.append(QStringLiteral("m_workingDirectory"), m_workingDirectory);
    helper.append(QStringLiteral("m_host"), m_host);
    helper.append(QStringLiteral("m_port"), QString::number(m_port));
    return helper.toString();
}

ServerInitialInfoResponse ServerInitialInfoResponse::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.nextInt32();
    const qint64 processId = reader.nextInt64();
    const QString workingDirectory = reader.nextString();
    const QString host = reader.nextString();
    const quint16 port = reader.nextUInt16();
    // The five values are used only after this check. One failed read gives the null response,
    // with id 0, process id 0 and port 0.
    if (reader.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return ServerInitialInfoResponse();
    }
    return ServerInitialInfoResponse(requestId, processId, workingDirectory, host, port);
}

}  // namespace calyte_server_control_protocol
