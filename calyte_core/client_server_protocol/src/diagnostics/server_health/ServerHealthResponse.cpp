/*
 * Adds one check to the generic reading of the body: a health record that HealthOrNull left null
 * turns the whole response into a default-constructed one.
 */
#include "ServerHealthResponse.h"

#include "DecodingLog.h"

namespace client_server_protocol {

ServerHealthResponse ServerHealthResponse::fromArgs(const ArgList& args)
{
    const ServerHealthResponse response = ResponseOf::fromArgs(args);
    if (response.isNull() || !response.m_calyteServerHealth.isNull())
        return response;
    if (DecodingLog::allowsRefusedBody())
        qCritical() << "Cannot create ChatServerHealth from QByteArray";
    return ServerHealthResponse();
}

}  // namespace client_server_protocol
