#include "LatestTextMessagesInRoomRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "LatestTextMessagesInRoomResponse.h"
#include "TextMessageAttachments.h"
#include "TextMessageEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

LatestTextMessagesInRoomRequestHandler::LatestTextMessagesInRoomRequestHandler(
    const LatestTextMessagesInRoomRequest& request)
    : m_request(request)
{
}

void LatestTextMessagesInRoomRequestHandler::startAndDeleteLater()
{
    const TextMessageSet found = server()->engine()->textMessageEngine()->latestTextMessagesInRoom(
        m_request.roomId(), m_request.greaterThanTextMessageId(), m_request.maxTextMessagesLimit());
    finalize(new LatestTextMessagesInRoomResponse(m_request.requestId(), m_request.roomId(), found,
                                                  attachmentsOfTextMessages(server(), found)));
}

}  // namespace network_message_processor_impl
