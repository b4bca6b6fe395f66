#include "UserIntercomSummariesRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "IntercomSummaryManager.h"
#include "UserIntercomSummariesResponse.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

UserIntercomSummariesRequestHandler::UserIntercomSummariesRequestHandler(const UserIntercomSummariesRequest& request)
    : m_request(request)
{
}

Response* UserIntercomSummariesRequestHandler::handle()
{
    const UserToRoomRelationEngine* relations = server()->engine()->userToRoomRelationEngine();
    QList<UserIntercomSummary> summaries;
    // The mutual-room ids hold the user himself even when he is in no room; then there is nobody.
    if (relations->roomIdsByUserId(userId()).isEmpty())
        return new UserIntercomSummariesResponse(m_request.requestId(), summaries);
    for (const qint64 id : relations->userIdsByMutualRooms(userId()))
        summaries.append(server()->intercomSummaryManager()->userIntercomSummaryByUserId(id));
    return new UserIntercomSummariesResponse(m_request.requestId(), summaries);
}

}  // namespace network_message_processor_impl
