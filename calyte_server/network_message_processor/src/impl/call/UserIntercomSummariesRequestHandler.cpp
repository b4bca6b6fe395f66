#include "CalyteServer.h"
#include "Engine.h"
#include "IntercomSummaryManager.h"
#include "RequestHandlerOf.h"
#include "UserIntercomSummariesRequest.h"
#include "UserIntercomSummariesResponse.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The merged intercom summaries of everyone who shares a room with the requester.
class UserIntercomSummariesRequestHandler : public RequestHandlerOf<UserIntercomSummariesRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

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

CALYTE_REQUEST_HANDLER(UserIntercomSummariesRequestHandler)

}  // namespace network_message_processor_impl
