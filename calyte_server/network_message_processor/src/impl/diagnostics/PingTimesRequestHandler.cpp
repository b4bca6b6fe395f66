#include "PingTimesRequestHandler.h"

#include "MutualRoomUserSessions.h"
#include "PingTimesResponse.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

PingTimesRequestHandler::PingTimesRequestHandler(const PingTimesRequest& request)
    : m_request(request)
{
}

Response* PingTimesRequestHandler::handle()
{
    PingTimes times;
    for (const UserSession* session : mutualRoomUserSessions(server(), userId()))
        times.insert(session->userId(), session->pingStats().tail(m_request.maxPingTimesCount()).roundTripTimes());
    return new PingTimesResponse(m_request.requestId(), times);
}

}  // namespace network_message_processor_impl
