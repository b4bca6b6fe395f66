#include "CalyteServer.h"
#include "IntercomPermissionUtil.h"
#include "RequestHandlerOf.h"
#include "SetUserIntercomSummaryRequest.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The requester's session declares where it listens, talks, watches and streams camera video;
// rooms without the matching intercom right are dropped silently.
class SetUserIntercomSummaryRequestHandler : public RequestHandlerOf<SetUserIntercomSummaryRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetUserIntercomSummaryRequestHandler::handle()
{
    if (UserSession* session = findRequesterSession()) {
        const UserIntercomSummary requested(session->userId(), m_request.listenInRoomIds(), m_request.talkToRoomIds(),
                                            m_request.watchVideoInRoomIds(), m_request.streamVideoToRoomIds());
        session->setUserIntercomSummary(
            IntercomPermissionUtil::removeNonGrantedIntercomSummary(server()->engine(), requested));
    }
    return new SetUserIntercomSummaryResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetUserIntercomSummaryRequestHandler)

}  // namespace network_message_processor_impl
