#include "PingScoresRequestHandler.h"

#include "CalyteServer.h"
#include "MutualRoomUserSessions.h"
#include "PingScoresResponse.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

PingScoresRequestHandler::PingScoresRequestHandler(const PingScoresRequest& request)
    : m_request(request)
{
}

Response* PingScoresRequestHandler::handle()
{
    QMultiMap<long long, PingScore> scores;
    for (const UserSession* session : mutualRoomUserSessions(server(), userId())) {
        if (!server()->tcpConnectionPool()->connectionsByUserSessionId(session->userSessionId()).isEmpty())
            scores.insert(session->userId(), session->pingStats().pingScore());
    }
    return new PingScoresResponse(m_request.requestId(), scores);
}

}  // namespace network_message_processor_impl
