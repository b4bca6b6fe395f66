#include "CancelOutgoingDialingRequestHandler.h"

#include "CallEndedEvent.h"
#include "ConnectionSelector.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

CancelOutgoingDialingRequestHandler::CancelOutgoingDialingRequestHandler(const CancelOutgoingDialingRequest& request)
    : m_request(request)
{
}

Response* CancelOutgoingDialingRequestHandler::handle()
{
    ConnectionSelector(server())
        .connectionsByUserIds(m_request.calleeUserIds())
        .sendToAll(CallEndedEvent(m_request.roomId(), userId(), CallEndReason::DialingCanceledByCaller, userId()));
    return new CancelOutgoingDialingResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
