#include "SetUserIntercomSummaryRequestHandler.h"

#include "CalyteServer.h"
#include "IntercomPermissionUtil.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetUserIntercomSummaryRequestHandler::SetUserIntercomSummaryRequestHandler(
    const SetUserIntercomSummaryRequest& request)
    : m_request(request)
{
}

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

}  // namespace network_message_processor_impl
