#include "MutualRoomUserSessions.h"
#include "PingTimesRequest.h"
#include "PingTimesResponse.h"
#include "RequestHandlerOf.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The latest round-trip times of every session, connected or not, of the users who share a room
// with the requester.
class PingTimesRequestHandler : public RequestHandlerOf<PingTimesRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* PingTimesRequestHandler::handle()
{
    PingTimes times;
    for (const UserSession* session : mutualRoomUserSessions(server(), userId()))
        times.insert(session->userId(), session->pingStats().tail(m_request.maxPingTimesCount()).roundTripTimes());
    return new PingTimesResponse(m_request.requestId(), times);
}

CALYTE_REQUEST_HANDLER(PingTimesRequestHandler)

}  // namespace network_message_processor_impl
