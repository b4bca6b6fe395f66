#include "ServerHealthResponse.h"

namespace client_server_protocol {

ServerHealthResponse ServerHealthResponse::fromArgs(const ArgList& args)
{
    const ServerHealthResponse response = ResponseOf::fromArgs(args);
    if (response.isNull() || !response.m_calyteServerHealth.isNull())
        return response;
    qCritical() << "Cannot create ChatServerHealth from QByteArray";
    return ServerHealthResponse();
}

}  // namespace client_server_protocol
