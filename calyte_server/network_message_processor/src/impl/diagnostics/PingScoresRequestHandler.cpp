/*
 * Collects ping scores by taking the sessions from mutualRoomUserSessions() and keeping those with
 * a connection in the pool. The requester's own connected sessions are among them.
 */
#include "CalyteServer.h"
#include "MutualRoomUserSessions.h"
#include "PingScoresRequest.h"
#include "PingScoresResponse.h"
#include "RequestHandlerOf.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The ping score of every connected session of the users who share a room with the requester.
class PingScoresRequestHandler : public RequestHandlerOf<PingScoresRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* PingScoresRequestHandler::handle()
{
    // A multimap, since a user may have several connected sessions: two of user 7 give two entries
    // under key 7.
    QMultiMap<long long, PingScore> scores;
    for (const UserSession* session : mutualRoomUserSessions(server(), userId())) {
        if (!server()->tcpConnectionPool()->connectionsByUserSessionId(session->userSessionId()).isEmpty())
            scores.insert(session->userId(), session->pingStats().pingScore());
    }
    return new PingScoresResponse(m_request.requestId(), scores);
}

CALYTE_REQUEST_HANDLER(PingScoresRequestHandler)

}  // namespace network_message_processor_impl
