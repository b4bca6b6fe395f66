/*
 * Packs a request that consists of its id alone into a one-item ArgList, and reads it back. The
 * class adds no fields: the id is held by the Request base, and the message type says what is
 * asked.
 */
#include "ServerInitialInfoRequest.h"

#include "ArgReader.h"
#include "ToStringHelper.h"

#include <QDebug>

namespace calyte_server_control_protocol {

ServerInitialInfoRequest::ServerInitialInfoRequest()
    : Request(NetworkMessageType::ServerInitialInfoRequest)
{
}

ServerInitialInfoRequest::ServerInitialInfoRequest(qint32 requestId)
    : Request(NetworkMessageType::ServerInitialInfoRequest, requestId)
{
}

ArgList ServerInitialInfoRequest::toArgs() const
{
    ArgList args;
    args.appendInt32(requestId());
    return args;
}

QString ServerInitialInfoRequest::toString() const
{
    ToStringHelper helper = textHelper();
    helper.append(QStringLiteral("m_requestId"), QString::number(requestId()));
    return helper.toString();
}

ServerInitialInfoRequest ServerInitialInfoRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.nextInt32();
    // The null request returned here has id 0, so isNull() and not the id tells that the body was
    // bad.
    if (reader.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return ServerInitialInfoRequest();
    }
    return ServerInitialInfoRequest(requestId);
}

}  // namespace calyte_server_control_protocol
