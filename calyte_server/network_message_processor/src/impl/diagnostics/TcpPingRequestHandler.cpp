#include "TcpPingRequestHandler.h"

#include "TcpPingResponse.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

TcpPingRequestHandler::TcpPingRequestHandler(const TcpPingRequest& request)
    : m_request(request)
{
}

Response* TcpPingRequestHandler::handle()
{
    return new TcpPingResponse(m_request.requestId(), m_request.clientTimestampUtcInMillis(),
                               QDateTime::currentMSecsSinceEpoch());
}

}  // namespace network_message_processor_impl
